# The installed game and its Debian package. `cmake --install` puts under the prefix:
#   bin/lollipop                                  the program
#   share/lollipop/Resources/studio/              its resources, found relative to the program (ResourceFolder.h)
#   share/applications/<id>.desktop               the launcher entry
#   share/icons/hicolor/<N>x<N>/apps/<id>.png     the icon (made by tools/resources/make-icons.py)
#   share/metainfo/<id>.metainfo.xml              what software centres show
# `cpack -G DEB` in the build folder makes lollipop_<version>_<arch>.deb of the same files under /usr.
include(GNUInstallDirs)

# Placeholders until the game has a home on the web: the id must stay the same once released (it names the
# launcher entry and the metainfo), and the metainfo's screenshot is read from the web page.
set(LOLLIPOP_APP_ID "com.example.lollipop" CACHE STRING "The game's reverse-DNS id (launcher entry, icon and metainfo names)")
set(LOLLIPOP_HOMEPAGE "https://example.com/lollipop" CACHE STRING
    "The game's web page; the metainfo's screenshot is published under it as screenshots/home.png")
set(LOLLIPOP_MAINTAINER "Lollipop developers <lollipop@example.com>" CACHE STRING "The Debian package's maintainer")

set(packaging ${CMAKE_CURRENT_LIST_DIR})
set(installed_resources_dir ${CMAKE_INSTALL_DATADIR}/lollipop/Resources)
file(RELATIVE_PATH installed_resources ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/lollipop/Resources)
target_compile_definitions(lollipop PRIVATE LOLLIPOP_BUILD_PROGRAM_FOLDER="${CMAKE_CURRENT_BINARY_DIR}"
                                            LOLLIPOP_INSTALLED_RESOURCES="${installed_resources}")

# The launcher entry and the metainfo carry the id, the version and the web page.
set(LOLLIPOP_RELEASE_DATE 2026-12-24) # the day this version (project(VERSION ...)) was released
# tests/install validates both files at these paths.
set(LOLLIPOP_DESKTOP_FILE ${CMAKE_BINARY_DIR}/packaging/${LOLLIPOP_APP_ID}.desktop)
set(LOLLIPOP_METAINFO_FILE ${CMAKE_BINARY_DIR}/packaging/${LOLLIPOP_APP_ID}.metainfo.xml)
configure_file(${packaging}/lollipop.desktop.in ${LOLLIPOP_DESKTOP_FILE} @ONLY)
configure_file(${packaging}/lollipop.metainfo.xml.in ${LOLLIPOP_METAINFO_FILE} @ONLY)

install(TARGETS lollipop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${LOLLIPOP_RESOURCES}/studio DESTINATION ${installed_resources_dir})
install(FILES ${LOLLIPOP_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LOLLIPOP_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${packaging}/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${LOLLIPOP_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lollipop)
set(CPACK_PACKAGE_CONTACT "${LOLLIPOP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make a lollipop step by step: a touch game for young children")
# The summary above is the description's first line; these lines follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pour water, sugar and a fruit flavour into a bowl, stir, spoon the batter into
moulds, freeze them, decorate the lollipops, fill a candy box and eat it all bite by bite.
Made for touch screens; a mouse works too.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LOLLIPOP_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
# The libraries the program links come from dpkg-shlibdeps. What it loads at run time without linking is listed:
# Mesa's EGL and its drivers (the window's context, and the software rasteriser of a run without a display).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri")
# The album's folder and the mail and web pages the game opens go through xdg-utils; a headless run writes its
# video with ffmpeg when it is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, xdg-user-dirs")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg")
include(CPack)
