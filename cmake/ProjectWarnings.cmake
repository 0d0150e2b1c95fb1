# Every target of the project compiles with all warnings, as errors.
function(pregonix_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
        # GCC 12 at -O2 and above takes `"text" + std::string(...)` for an overlapping copy
        # (GCC bug 105329, mended in later releases): a false alarm in the library's own operator+, which
        # would otherwise have every string join of the code written around it.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
           AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-restrict)
        endif()
    endif()
endfunction()
