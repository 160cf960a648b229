# What `cmake --install` puts beside the program (CMakeLists.txt installs the
# program itself), and the Debian package that `cpack -G DEB` makes of it.
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/sarvok.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/docs/sarvok.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME sarvok)
set(CPACK_PACKAGE_VENDOR "the sarvok developers")
set(SARVOK_MAINTAINER "sarvok developers <sarvok@localhost>" CACHE STRING
  "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${SARVOK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "1990s DOS show with VGA graphics and a tracker tune, re-created")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "About four and a half minutes of 256-colour VGA graphics - a scripted opening\n"
  "scene, then a typed report over a slideshow of nine pictures - with a\n"
  "four-channel tracker tune on a Gravis Ultrasound, running unchanged on a small\n"
  "stand-in PC. Plays in a window with sound, or renders headless to exact\n"
  "screenshots, sound and video.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages (SDL2, FFmpeg's) as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
