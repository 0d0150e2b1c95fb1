include(GoogleTest)

# pregonix_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One line per test executable: builds it, links GoogleTest, registers it with CTest and runs
# it headless, in its own scratch folder, so no test needs a display or touches the checkout.
function(pregonix_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    pregonix_warnings(${name})
    set(_work "${CMAKE_CURRENT_BINARY_DIR}/${name}.work")
    file(MAKE_DIRECTORY "${_work}")
    gtest_discover_tests(${name}
        TEST_PREFIX "${name}."
        WORKING_DIRECTORY "${_work}"
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
