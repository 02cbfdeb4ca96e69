# Installed like a Linux game: the binary in bin/, the content in share/pomelix, a desktop entry
# and its icon. `cpack` turns the same install into a .deb.
include(GNUInstallDirs)

set(POMELIX_ICON ${PROJECT_SOURCE_DIR}/assets/Pomelix/Textures/app_icon.png)

# The build tree mirrors the installed one (bin/../share/pomelix), so a build folder anywhere
# finds the content of the source tree it was built from.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/share/pomelix SYMBOLIC)

install(TARGETS pomelix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pomelix)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/install/pomelix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(EXISTS ${POMELIX_ICON})
  install(FILES ${POMELIX_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME pomelix.png)
else()
  message(WARNING "no app icon at ${POMELIX_ICON}: the desktop entry is installed without one")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pomelix)
set(CPACK_PACKAGE_VENDOR "Pomelix")
set(CPACK_PACKAGE_CONTACT "Pomelix developers <pomelix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D fruit-slicing runner")
set(CPACK_PACKAGE_DESCRIPTION "Steer a fruit-shaped body along a track; obstacles slice it and what survives runs on.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries come from what the binary links; the font and GL are opened at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-wqy-microhei, libegl1, libgl1, libgl1-mesa-dri")
include(CPack)
