# The Debian package (`cpack -G DEB` in the build folder) and the compressed files it and
# `cmake --install` share: the manual pages and the Debian changelog.

set(_pkg_src "${PROJECT_SOURCE_DIR}/packaging")
set(_pkg_out "${PROJECT_BINARY_DIR}/packaging")

# Manual pages are installed compressed, as man-db and Debian policy expect; CPack does not
# compress them. -n keeps the name and time out of the header, so the bytes are reproducible.
find_program(PREGONIX_GZIP gzip REQUIRED)
set(_pkg_gz)
foreach(_file man/pregonix.1 man/pregonix-cli.1 changelog)
    get_filename_component(_name "${_file}" NAME)
    add_custom_command(
        OUTPUT "${_pkg_out}/${_name}.gz"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${_pkg_out}"
        COMMAND "${PREGONIX_GZIP}" -9 -n -c "${_pkg_src}/${_file}" > "${_pkg_out}/${_name}.gz"
        DEPENDS "${_pkg_src}/${_file}"
        COMMENT "Compressing ${_file}"
        VERBATIM)
    list(APPEND _pkg_gz "${_pkg_out}/${_name}.gz")
endforeach()
add_custom_target(pregonix_packaging_files ALL DEPENDS ${_pkg_gz})

install(FILES "${_pkg_out}/pregonix.1.gz" "${_pkg_out}/pregonix-cli.1.gz"
    DESTINATION share/man/man1)
# Debian's place for the licence and the history of the package; lintian looks for both.
install(FILES "${_pkg_src}/copyright" "${_pkg_out}/changelog.gz"
    DESTINATION share/doc/pregonix)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "pregonix")
set(CPACK_PACKAGE_VENDOR "The Pregonix authors")
set(CPACK_PACKAGE_CONTACT "The Pregonix authors <pregonix@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/pregonix/pregonix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "keeps program versions' facts and tracks their submissions")
set(CPACK_PACKAGE_DESCRIPTION
    "Pregonix is a desktop companion for authors who publish their programs
through download sites, file archives and announcement lists. For every
version of every program it keeps the facts in one place: names, sizes,
download and information addresses, descriptions of 45 to 2000 characters,
and whether the version is retired.

It lists the sites not yet done for a version, puts a site's address and any
field on the clipboard, records each success or failure with the date, shows
the whole distribution record and writes announcement texts. PAD files can
be imported, exported and checked.

The package holds the window, pregonix, and pregonix-cli, which does
everything the window does, for scripts and release pipelines.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# The packaging user's umask must not leak into the package's folders.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CPACK_PACKAGE_HOMEPAGE_URL}")
# dpkg-shlibdeps names the libraries the two programs really link, Qt's among them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The completion script is installed either way; it takes effect where bash-completion is.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_RPM_PACKAGE_LICENSE "MIT")

include(CPack)
