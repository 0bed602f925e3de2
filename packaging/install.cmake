# Installing like a desktop program: the game and the CLI in bin/, the desktop entry, the icon in
# the hicolor sizes and the man pages; `cpack -G DEB` builds a .deb from the same rules.
include(GNUInstallDirs)

install(TARGETS cybrawl-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/cybrawl-cli.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(TARGET cybrawl)
  install(TARGETS cybrawl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/cybrawl.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/cybrawl.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

set(CPACK_PACKAGE_NAME cybrawl)
set(CPACK_PACKAGE_VENDOR "Cybrawl developers")
set(CPACK_PACKAGE_CONTACT "Cybrawl developers <cybrawl@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Programming game: AI programs drive battle units")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Players write small AI programs in a line-oriented language; each program drives one battle\n unit, and two to ten units fight an animated battle. cybrawl-cli plays the same battles headless.")
# The libraries the programs link (Qt 6 Widgets, Multimedia, PrintSupport, the C++ runtime) are
# found by dpkg-shlibdeps; the font the game's text uses is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
include(CPack)
