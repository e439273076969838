# The installed layout and the Debian package: games/quarvel2; share/quarvel2/ with kez2grf/,
# kez2se/ and kez2bgm/; the desktop entry, hicolor icons, AppStream metainfo, man page and licence.
set(QUARVEL_HOMEPAGE "https://github.com/molebyte/quarvel2" CACHE STRING "The project's home page")
# The screenshots the build makes in screenshots/ are published there with each release.
set(QUARVEL_SCREENSHOT_URL "${QUARVEL_HOMEPAGE}/releases/download/v${PROJECT_VERSION}" CACHE STRING
    "Where the release's screenshots are published")
set(QUARVEL_APPSTREAM_ID "io.github.molebyte.quarvel2")
set(QUARVEL_METAINFO ${CMAKE_BINARY_DIR}/dist/${QUARVEL_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/dist/quarvel2.metainfo.xml.in ${QUARVEL_METAINFO} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/quarvel2.6.in ${CMAKE_BINARY_DIR}/dist/quarvel2.6 @ONLY)
# The man page and the changelog are installed compressed, as Debian keeps them (-n: no name or
# time stamp in the .gz, so the same source gives the same bytes).
set(QUARVEL_MAN_GZ ${CMAKE_BINARY_DIR}/dist/quarvel2.6.gz)
set(QUARVEL_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/dist/changelog.gz)
add_custom_command(OUTPUT ${QUARVEL_MAN_GZ}
                   COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/dist/quarvel2.6 > ${QUARVEL_MAN_GZ}
                   DEPENDS ${CMAKE_BINARY_DIR}/dist/quarvel2.6)
add_custom_command(OUTPUT ${QUARVEL_CHANGELOG_GZ}
                   COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/dist/changelog > ${QUARVEL_CHANGELOG_GZ}
                   DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog)
add_custom_target(gzipped_docs ALL DEPENDS ${QUARVEL_MAN_GZ} ${QUARVEL_CHANGELOG_GZ})

if(TARGET quarvel2)
    # Screenshots for the AppStream metainfo, made by the headless runner (the demo plays a
    # match on its own after the title has waited).
    set(shots ${CMAKE_BINARY_DIR}/screenshots)
    add_custom_command(
        OUTPUT ${shots}/quarvel2-title.png ${shots}/quarvel2-match.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${shots}
        COMMAND quarvel2 --headless --seed 7 --frames 1000 --screenshot ${shots}/quarvel2-title.png
        COMMAND quarvel2 --headless --seed 7 --frames 1900 --screenshot ${shots}/quarvel2-match.png
        DEPENDS quarvel2
        COMMENT "Taking the screenshots"
        VERBATIM)
    add_custom_target(screenshots ALL DEPENDS ${shots}/quarvel2-title.png ${shots}/quarvel2-match.png)
endif()

set(QUARVEL_DATA ${CMAKE_INSTALL_DATADIR}/quarvel2)
install(DIRECTORY ${CMAKE_BINARY_DIR}/kez2grf DESTINATION ${QUARVEL_DATA} FILES_MATCHING PATTERN "image.bmp")
install(DIRECTORY ${CMAKE_BINARY_DIR}/kez2se DESTINATION ${QUARVEL_DATA} FILES_MATCHING PATTERN "kez2se??.wav")
install(DIRECTORY ${CMAKE_BINARY_DIR}/kez2bgm DESTINATION ${QUARVEL_DATA} FILES_MATCHING PATTERN "*.mid")
install(FILES ${CMAKE_SOURCE_DIR}/dist/quarvel2.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "quarvel2.png")
install(FILES ${QUARVEL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUARVEL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarvel2)
install(FILES ${QUARVEL_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarvel2)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarvel2 RENAME copyright)

# cpack -G DEB
set(CPACK_PACKAGE_NAME quarvel2)
set(CPACK_PACKAGE_VENDOR "The Quarvel2 team")
set(CPACK_PACKAGE_CONTACT "The Quarvel2 team <quarvel2@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player versus puzzle game of pipes and digging")
# One string (a set() of several strings would be a ;-list), without the summary: CPack puts the
# summary before it as the first line of the package's description.
set(CPACK_PACKAGE_DESCRIPTION "Swap pipe pieces to link them, and let your character dig down through them\n\
to depth 26 before your opponent does. One-player story against eight CPU\n\
opponents, versus and practice modes, special moves, a demo, high scores and\n\
records, replays and network play. Licence: MIT.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUARVEL_HOMEPAGE})
# The libraries (Qt 6 Widgets, SDL2_mixer with FluidSynth) come from dpkg-shlibdeps; what is
# loaded at run time is named here: Qt's window-system plugins and a General MIDI soundfont.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, timgm6mb-soundfont | sf2-soundfont-gm")
# The installed executable and window module without their symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
include(${CMAKE_CURRENT_LIST_DIR}/server-install.cmake)  # the server's package
include(CPack)
