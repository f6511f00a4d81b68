# How Quillrow installs (cmake --install) and packs into a Debian package (cpack, make package).
#
# Both programs and the Shot Scanner's cursor files go into one program folder, where the
# program finds its cursors beside itself; bin/ holds relative links to the two programs.
# Then the desktop entry, its icon, the group file type, the AppStream metadata, the manual
# pages and, under share/doc, the copyright and changelog. Tests, benchmarks and the cursor
# drawing tool are not installed.

include(GNUInstallDirs)

set(QUILLROW_INSTALL_PROGRAMDIR "${CMAKE_INSTALL_LIBDIR}/quillrow"
    CACHE STRING "The folder of the programs and their cursor files, below the install prefix")
set(QUILLROW_PACKAGE_MAINTAINER "Quillrow developers <quillrow@example.org>"
    CACHE STRING "The maintainer that the Debian package names")

# The application's id, which names the desktop entry, the icon and the metadata alike.
set(QUILLROW_APP_ID "org.quillrow.Quillrow")
set(QUILLROW_DEB_RELEASE 1)
set(QUILLROW_DEB_VERSION "${PROJECT_VERSION}-${QUILLROW_DEB_RELEASE}")

if(IS_ABSOLUTE "${QUILLROW_INSTALL_PROGRAMDIR}")
    set(QUILLROW_FULL_PROGRAM_DIR "${QUILLROW_INSTALL_PROGRAMDIR}")
else()
    set(QUILLROW_FULL_PROGRAM_DIR "${CMAKE_INSTALL_PREFIX}/${QUILLROW_INSTALL_PROGRAMDIR}")
endif()
set(QUILLROW_FULL_BIN_DIR "${CMAKE_INSTALL_FULL_BINDIR}")

# Qt's standard project setup gives installed programs a search path beside themselves
# ($ORIGIN); ours need none, as Debian wants: the system's libraries are where ld.so looks.
set_target_properties(quillrow quillrow-report PROPERTIES INSTALL_RPATH "")
install(TARGETS quillrow quillrow-report RUNTIME DESTINATION "${QUILLROW_INSTALL_PROGRAMDIR}")
install(FILES ${quillrow_cursor_paths} DESTINATION "${QUILLROW_INSTALL_PROGRAMDIR}")

# bin/quillrow -> ../lib/.../quillrow/quillrow: relative, so the installed tree can move.
# The links are made here and installed as links.
file(RELATIVE_PATH quillrow_bin_to_programs "${QUILLROW_FULL_BIN_DIR}" "${QUILLROW_FULL_PROGRAM_DIR}")
set(quillrow_link_folder "${CMAKE_BINARY_DIR}/install-links")
file(MAKE_DIRECTORY "${quillrow_link_folder}")
foreach(program quillrow quillrow-report)
    file(CREATE_LINK "${quillrow_bin_to_programs}/${program}" "${quillrow_link_folder}/${program}" SYMBOLIC)
    install(FILES "${quillrow_link_folder}/${program}" DESTINATION "${CMAKE_INSTALL_BINDIR}")
endforeach()

install(FILES "dist/${QUILLROW_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "dist/${QUILLROW_APP_ID}.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "dist/${QUILLROW_APP_ID}.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "dist/${QUILLROW_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES dist/copyright DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quillrow")

# Manual pages and the changelog, filled in and compressed as Debian wants them: gzip -9n,
# without name or time stamp, so every build gives the same bytes.
set(QUILLROW_MAINTAINER "${QUILLROW_PACKAGE_MAINTAINER}")
set(quillrow_gzipped)
foreach(source doc/quillrow.1 doc/quillrow-report.1 dist/changelog)
    get_filename_component(name "${source}" NAME)
    if(name STREQUAL "changelog")
        set(name "changelog.Debian")
    endif()
    set(filled "${CMAKE_BINARY_DIR}/doc/${name}")
    configure_file("${source}.in" "${filled}" @ONLY)
    add_custom_command(OUTPUT "${filled}.gz"
        COMMAND gzip -9n -c "${filled}" > "${filled}.gz"
        DEPENDS "${filled}"
        COMMENT "Compressing ${name}")
    list(APPEND quillrow_gzipped "${filled}.gz")
endforeach()
add_custom_target(quillrow_docs ALL DEPENDS ${quillrow_gzipped})
install(FILES "${CMAKE_BINARY_DIR}/doc/quillrow.1.gz" "${CMAKE_BINARY_DIR}/doc/quillrow-report.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quillrow")

# The Debian package: cpack -G DEB in a build configured with CMAKE_INSTALL_PREFIX=/usr (make
# package). Its library dependencies come from dpkg-shlibdeps, libqt6svg6 with its SVG
# plugins among them (the programs link Qt SVG); Qt's platform and TIFF plugins are loaded
# at run time only, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillrow)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${QUILLROW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "measure shot groups on a target")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillrow draws a shot group from a group file, or from a scanned target on\n"
    "which each bullet hole is clicked, finds the fliers and reports the group\n"
    "size, the average radius and its standard deviation, and the group centre.\n"
    "The target prints at life size and saves as a bitmap. quillrow-report runs\n"
    "the same analysis on many group files without a window.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${QUILLROW_DEB_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
