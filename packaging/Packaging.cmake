# Installing and packaging. `cmake --install build` puts the game in bin/
# with its resources in share/touchline (found relative to the executable,
# so a moved install still runs), its desktop entry, icons and AppStream
# data; the server goes to bin/ with its systemd unit and options file.
# `cpack --config build/CPackConfig.cmake` makes touchline_*.deb and
# touchline-server_*.deb from the same rules.
include(GNUInstallDirs)
set(TOUCHLINE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS touchline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# Generated pictures, flags, fonts and sounds; the renderer's SVG cache and
# the icon theme stay out (the icons go to the desktop's own folder).
install(DIRECTORY ${TOUCHLINE_GEN_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/touchline COMPONENT game
  PATTERN ".svg" EXCLUDE PATTERN "icons" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/tables ${CMAKE_SOURCE_DIR}/resources/localization
  ${CMAKE_SOURCE_DIR}/resources/scenes DESTINATION ${CMAKE_INSTALL_DATADIR}/touchline COMPONENT game)
install(DIRECTORY ${TOUCHLINE_GEN_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)
install(FILES ${TOUCHLINE_GEN_DIR}/.svg/icons/hicolor/512x512/apps/touchline.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
install(FILES ${TOUCHLINE_PACKAGING_DIR}/touchline.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${TOUCHLINE_PACKAGING_DIR}/touchline.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME example.touchline.Touchline.metainfo.xml COMPONENT game)

if(TARGET touchline-server)
  install(TARGETS touchline-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  install(FILES ${TOUCHLINE_PACKAGING_DIR}/touchline-server.service
    DESTINATION lib/systemd/system COMPONENT server)
  # Root's alone: it may hold the database's password.
  install(FILES ${TOUCHLINE_PACKAGING_DIR}/touchline-server.default
    DESTINATION /etc/default RENAME touchline-server COMPONENT server
    PERMISSIONS OWNER_READ OWNER_WRITE)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME touchline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Touchline")
set(CPACK_PACKAGE_CONTACT "Touchline <games@touchline.example>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The libraries the binaries link come from dpkg-shlibdeps; what they load
# or run at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME touchline)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_DESCRIPTION "Football quiz game\n Answer questions about players, clubs, national teams, kits, stadiums\n and trophies in three modes, with lives, leagues and leaderboards.")
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "geoip-database, libsecret-1-0, fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libnotify-bin")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME touchline-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "Touchline game backend\n The accounts, player data and leaderboards of Touchline, as a systemd\n service with its database under /var/lib/touchline-server.")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "geoip-database, adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA "${TOUCHLINE_PACKAGING_DIR}/server/postinst;${TOUCHLINE_PACKAGING_DIR}/server/conffiles")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
