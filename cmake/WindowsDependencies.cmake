# The libraries of a Windows cross build, made from source for the target: Debian packages
# them for Linux only. GoogleTest comes from Debian's googletest sources, pugixml and yaml-cpp
# from Debian's source packages (fetched by scripts/windows-sources.sh), and the two header-only
# libraries from copies of their headers, never the whole host include folder, whose C headers
# would shadow the target's.
set(PREGONIX_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources")
set(PREGONIX_PUGIXML_SOURCE "" CACHE PATH "pugixml sources (the unpacked Debian source package)")
set(PREGONIX_YAMLCPP_SOURCE "${PROJECT_SOURCE_DIR}/build/sources/yaml-cpp-0.7.0+dfsg" CACHE PATH
    "yaml-cpp sources (the unpacked Debian source package)")
set(PREGONIX_HOST_INCLUDE "/usr/include" CACHE PATH "Where CLI11's and nlohmann-json's headers are")

if(NOT EXISTS "${PREGONIX_PUGIXML_SOURCE}/src/pugixml.cpp")
    message(FATAL_ERROR "pugixml sources not found in '${PREGONIX_PUGIXML_SOURCE}'; "
                        "scripts/windows-sources.sh fetches them")
endif()
add_library(pugixml_for_target STATIC "${PREGONIX_PUGIXML_SOURCE}/src/pugixml.cpp")
target_include_directories(pugixml_for_target SYSTEM PUBLIC "${PREGONIX_PUGIXML_SOURCE}/src")
add_library(pugixml::pugixml ALIAS pugixml_for_target)

if(NOT EXISTS "${PREGONIX_YAMLCPP_SOURCE}/src/parser.cpp")
    message(FATAL_ERROR "yaml-cpp sources not found in '${PREGONIX_YAMLCPP_SOURCE}'; "
                        "scripts/windows-sources.sh fetches them")
endif()
# A static library of the sources as they are: its own warnings are not the project's.
file(GLOB _yaml_sources CONFIGURE_DEPENDS "${PREGONIX_YAMLCPP_SOURCE}/src/*.cpp"
     "${PREGONIX_YAMLCPP_SOURCE}/src/contrib/*.cpp")
add_library(yaml-cpp STATIC ${_yaml_sources})
target_include_directories(yaml-cpp SYSTEM PUBLIC "${PREGONIX_YAMLCPP_SOURCE}/include")
target_include_directories(yaml-cpp PRIVATE "${PREGONIX_YAMLCPP_SOURCE}/src")

set(_headers "${PROJECT_BINARY_DIR}/third-party-include")
foreach(_dir CLI nlohmann)
    if(NOT EXISTS "${PREGONIX_HOST_INCLUDE}/${_dir}")
        message(FATAL_ERROR "${PREGONIX_HOST_INCLUDE}/${_dir} not found (libcli11-dev, "
                            "nlohmann-json3-dev)")
    endif()
    file(COPY "${PREGONIX_HOST_INCLUDE}/${_dir}" DESTINATION "${_headers}")
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_headers}")

if(PREGONIX_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    add_subdirectory("${PREGONIX_GOOGLETEST_SOURCE}" "${PROJECT_BINARY_DIR}/googletest"
                     EXCLUDE_FROM_ALL SYSTEM)
    # Its own build names the targets GTest::gtest, GTest::gtest_main, GTest::gmock.
endif()

# Tests run under Wine, in a prefix of the build folder's own, made once here so that test
# programs starting side by side never race to make it.
find_program(PREGONIX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(PREGONIX_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PREGONIX_BUILD_TESTS)
    if(NOT PREGONIX_WINE OR NOT PREGONIX_WINESERVER)
        message(FATAL_ERROR "Wine (Debian wine64) is needed to run the Windows tests")
    endif()
    set(PREGONIX_WINEPREFIX "${PROJECT_BINARY_DIR}/wineprefix")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in" "${PROJECT_BINARY_DIR}/wine-run"
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_BINARY_DIR}/wine-run")
    if(NOT EXISTS "${PREGONIX_WINEPREFIX}/system.reg")
        message(STATUS "Making the Wine prefix ${PREGONIX_WINEPREFIX}")
        file(MAKE_DIRECTORY "${PREGONIX_WINEPREFIX}")
        execute_process(COMMAND "${PROJECT_BINARY_DIR}/wine-run" wineboot --init
                        RESULT_VARIABLE _boot OUTPUT_QUIET ERROR_QUIET)
        if(NOT _boot EQUAL 0)
            message(FATAL_ERROR "wineboot failed (${_boot}) in ${PREGONIX_WINEPREFIX}")
        endif()
    endif()
endif()
