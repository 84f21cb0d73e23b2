# Installation and the Debian package: the program and, on Linux, its desktop
# entry, icon, AppStream metainfo, manual page, changelog and copyright file.

install(TARGETS QuenwickDEMO RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)

set(CPACK_PACKAGE_NAME quenwick-demo)
set(CPACK_PACKAGE_VENDOR Quenwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quenwick DEMO <demo@quenwick.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE)
    # The faces the window asks for by name, each with the package that ships
    # it. The package depends on each, and the package test checks that each
    # face is found once the package is installed.
    set(QUENWICK_FONTS
        "Liberation Sans=fonts-liberation2" # the controls
        "DejaVu Sans Mono=fonts-dejavu-core" # the lists' fixed-pitch fallback
        "FreeSans=fonts-freefont-ttf" # the link log's symbols for control bytes
    )
    # Qt's platform plugins, which the program loads at run time, so no library
    # dependency names them; libqt6gui6 itself carries the X11 one.
    set(runtime_packages
        qt6-wayland # Wayland
        qt6-qpa-plugins # the others
    )
    foreach(font IN LISTS QUENWICK_FONTS)
        string(REGEX REPLACE ".*=" "" font_package "${font}")
        list(APPEND runtime_packages ${font_package})
    endforeach()
    # Where software centres fetch the screenshot: the repository's docs/screenshot.png.
    set(QUENWICK_SCREENSHOT_URL https://quenwick.example.com/quenwick-demo/raw/main/docs/screenshot.png)

    set(packaging_dir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
    set(packaging_build_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)

    # The extended description: the package's control file takes it as it is,
    # the metainfo one <p> element per paragraph.
    file(READ ${packaging_dir}/description.txt CPACK_DEBIAN_PACKAGE_DESCRIPTION)
    string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" description)
    string(REPLACE "&" "&amp;" description "${description}")
    string(REPLACE "<" "&lt;" description "${description}")
    string(REPLACE ">" "&gt;" description "${description}")
    string(REPLACE "\n" "\n      " description "${description}")
    string(REPLACE "\n      \n      " "</p>\n    <p>" description "${description}")
    set(QUENWICK_METAINFO_DESCRIPTION "    <p>${description}</p>")

    # The metainfo's release date is that of the changelog's latest entry.
    file(STRINGS ${packaging_dir}/changelog changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
    if(NOT changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
        message(FATAL_ERROR "packaging/changelog: the latest entry has no date: '${changelog_trailer}'")
    endif()
    set(release_year ${CMAKE_MATCH_3})
    quenwick_zero_pad(${CMAKE_MATCH_1} 2 release_day)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} release_month)
    math(EXPR release_month "${release_month} + 1")
    quenwick_zero_pad(${release_month} 2 release_month)
    set(QUENWICK_RELEASE_DATE "${release_year}-${release_month}-${release_day}")

    configure_file(${packaging_dir}/com.example.quenwick.metainfo.xml.in
                   ${packaging_build_dir}/com.example.quenwick.metainfo.xml @ONLY)
    configure_file(${packaging_dir}/QuenwickDEMO.1 ${packaging_build_dir}/QuenwickDEMO.1 @ONLY)
    configure_file(${packaging_dir}/changelog ${packaging_build_dir}/changelog.Debian COPYONLY)

    # Debian wants manual pages and changelogs compressed at the highest level
    # and without a time stamp, so that each build gives the same bytes.
    find_program(QUENWICK_GZIP gzip REQUIRED)
    set(compressed_docs)
    foreach(file QuenwickDEMO.1 changelog.Debian)
        add_custom_command(OUTPUT ${packaging_build_dir}/${file}.gz
                           COMMAND ${QUENWICK_GZIP} -9nkf ${file}
                           DEPENDS ${packaging_build_dir}/${file}
                           WORKING_DIRECTORY ${packaging_build_dir}
                           VERBATIM)
        list(APPEND compressed_docs ${packaging_build_dir}/${file}.gz)
    endforeach()
    add_custom_target(quenwick_compressed_docs ALL DEPENDS ${compressed_docs})

    install(FILES app/quenwick-demo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES assets/quenwick.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
            RENAME quenwick-demo.png)
    install(FILES ${packaging_build_dir}/com.example.quenwick.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${packaging_build_dir}/QuenwickDEMO.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${packaging_build_dir}/changelog.Debian.gz ${packaging_dir}/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quenwick-demo)
    install(FILES ${packaging_dir}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME quenwick-demo)

    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    # The package's first revision of this version; the changelog's latest
    # entry must name the same.
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
    # Proprietary software belongs in Debian's non-free archive area.
    set(CPACK_DEBIAN_PACKAGE_SECTION non-free/utils)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quenwick.example.com/)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    list(JOIN runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()

include(CPack)
