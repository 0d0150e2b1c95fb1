# pregonix_layer(<target> <folder>)   (folder: e.g. store, or formats/pad)
# Makes src/<folder> the target's own include root, and the only one it passes on. The root is a
# folder of the build tree holding nothing but a link named <folder> to src/<folder>, so
# `#include "store/X.h"` keeps its spelling while a target sees the headers of its own layer and
# of the layers it links, and no others: an include that points up the stack does not compile.
# scripts/check-layers.sh checks the same rule on the sources without a build.
function(pregonix_layer target folder)
    set(_root "${PROJECT_BINARY_DIR}/layers/${folder}")
    set(_link "${_root}/${folder}")
    set(_source "${PROJECT_SOURCE_DIR}/src/${folder}")
    if(IS_SYMLINK "${_link}")
        file(READ_SYMLINK "${_link}" _points_to)
        if(NOT _points_to STREQUAL _source)
            file(REMOVE "${_link}")
        endif()
    endif()
    if(NOT IS_SYMLINK "${_link}")
        # A nested layer (formats/pad) links from a folder of the same nesting.
        get_filename_component(_link_parent "${_link}" DIRECTORY)
        file(MAKE_DIRECTORY "${_link_parent}")
        file(CREATE_LINK "${_source}" "${_link}" RESULT _result SYMBOLIC)
        if(NOT _result EQUAL 0)
            # Without links (Windows without the right to make them) every layer sees all of
            # src/, and only the script keeps the direction.
            message(WARNING "pregonix_layer: cannot link ${_link} (${_result}); "
                            "${target} sees every layer's headers")
            set(_root "${PROJECT_SOURCE_DIR}/src")
        endif()
    endif()
    target_include_directories(${target} PUBLIC "${_root}")
endfunction()
