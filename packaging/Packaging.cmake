# Installing and packaging. `cmake --install build` puts the game in bin/
# with its resources in share/touchline (found relative to the executable,
# so a moved install still runs), its desktop entry, icons, AppStream data and
# manual page; the server goes to bin/ with its systemd unit, options file and
# manual page. `cpack --config build/CPackConfig.cmake` makes touchline_*.deb
# and touchline-server_*.deb from the same rules, laid out as Debian lays out
# games and daemons (packaging/DebianLayout.cmake): /usr/games/touchline with
# its data in /usr/share/games/touchline, /usr/sbin/touchline-server.
include(GNUInstallDirs)
set(TOUCHLINE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS touchline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# Generated pictures, flags, fonts and sounds; the renderer's SVG cache and
# the icon theme stay out (the icons go to the desktop's own folder).
install(DIRECTORY ${TOUCHLINE_GEN_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/touchline COMPONENT game
  PATTERN ".svg" EXCLUDE PATTERN "icons" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/tables ${CMAKE_SOURCE_DIR}/resources/localization
  ${CMAKE_SOURCE_DIR}/resources/scenes DESTINATION ${CMAKE_INSTALL_DATADIR}/touchline COMPONENT game)
# The desktop entry, the icons and the AppStream data are named after the
# application's id.
set(TOUCHLINE_APP_ID org.example.touchline)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${TOUCHLINE_GEN_DIR}/icons/hicolor/${size}x${size}/apps/touchline.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TOUCHLINE_APP_ID}.png
    COMPONENT game)
endforeach()
install(FILES ${TOUCHLINE_GEN_DIR}/.svg/icons/hicolor/512x512/apps/touchline.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TOUCHLINE_APP_ID}.svg COMPONENT game)
install(FILES ${TOUCHLINE_PACKAGING_DIR}/${TOUCHLINE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${TOUCHLINE_PACKAGING_DIR}/${TOUCHLINE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# The manual pages, printed by the programs from the same option tables as
# their --help (gzip -n: the same bytes at every build), and each package's
# changelog and copyright.
set(TOUCHLINE_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${TOUCHLINE_DOC_DIR}/touchline.6.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOUCHLINE_DOC_DIR}
  COMMAND sh -c "\"$0\" --manual | gzip -9n >\"$1\"" $<TARGET_FILE:touchline> ${TOUCHLINE_DOC_DIR}/touchline.6.gz
  DEPENDS touchline
  COMMENT "Writing the manual page of touchline"
  VERBATIM)
add_custom_command(OUTPUT ${TOUCHLINE_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOUCHLINE_DOC_DIR}
  COMMAND sh -c "gzip -9n <\"$0\" >\"$1\"" ${TOUCHLINE_PACKAGING_DIR}/doc/changelog ${TOUCHLINE_DOC_DIR}/changelog.gz
  DEPENDS ${TOUCHLINE_PACKAGING_DIR}/doc/changelog
  VERBATIM)
set(manuals ${TOUCHLINE_DOC_DIR}/touchline.6.gz ${TOUCHLINE_DOC_DIR}/changelog.gz)
install(FILES ${TOUCHLINE_DOC_DIR}/touchline.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${TOUCHLINE_DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/touchline COMPONENT game)
install(FILES ${TOUCHLINE_PACKAGING_DIR}/doc/touchline.copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/touchline RENAME copyright COMPONENT game)

if(TARGET touchline-server)
  add_custom_command(OUTPUT ${TOUCHLINE_DOC_DIR}/touchline-server.8.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOUCHLINE_DOC_DIR}
    COMMAND sh -c "\"$0\" --manual | gzip -9n >\"$1\"" $<TARGET_FILE:touchline-server>
            ${TOUCHLINE_DOC_DIR}/touchline-server.8.gz
    DEPENDS touchline-server
    COMMENT "Writing the manual page of touchline-server"
    VERBATIM)
  list(APPEND manuals ${TOUCHLINE_DOC_DIR}/touchline-server.8.gz)
  install(TARGETS touchline-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  install(FILES ${TOUCHLINE_DOC_DIR}/touchline-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
  install(FILES ${TOUCHLINE_DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/touchline-server
    COMPONENT server)
  install(FILES ${TOUCHLINE_PACKAGING_DIR}/doc/touchline-server.copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/touchline-server RENAME copyright COMPONENT server)
  install(FILES ${TOUCHLINE_PACKAGING_DIR}/touchline-server.service
    DESTINATION lib/systemd/system COMPONENT server)
  # Root's alone: it may hold the database's password.
  install(FILES ${TOUCHLINE_PACKAGING_DIR}/touchline-server.default
    DESTINATION /etc/default RENAME touchline-server COMPONENT server
    PERMISSIONS OWNER_READ OWNER_WRITE)
  # lintian's overrides, each with its reason.
  install(FILES ${TOUCHLINE_PACKAGING_DIR}/server/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME touchline-server COMPONENT server)
endif()

add_custom_target(manuals ALL DEPENDS ${manuals})

set(CPACK_GENERATOR DEB)
set(CPACK_PRE_BUILD_SCRIPTS ${TOUCHLINE_PACKAGING_DIR}/DebianLayout.cmake)
set(CPACK_STRIP_FILES ON)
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
# The summary line, then the long description; CPack indents its lines.
set(CPACK_DEBIAN_GAME_DESCRIPTION "Football quiz game\nAnswer questions about players, clubs, national teams, kits, stadiums\nand trophies in three modes, with lives, leagues and leaderboards.")
# The package's text is drawn with fonts-inter's own files (DebianLayout.cmake).
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "geoip-database, libsecret-1-0, fonts-inter, fonts-dejavu-core")
# Reading aloud speaks through speech-dispatcher, loaded only when the player
# turns it on: the game runs without it.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libnotify-bin, libspeechd2, speech-dispatcher")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME touchline-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "Touchline game backend\nThe accounts, player data and leaderboards of Touchline, as a systemd\nservice with its database under /var/lib/touchline-server.")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "geoip-database, adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA "${TOUCHLINE_PACKAGING_DIR}/server/postinst;${TOUCHLINE_PACKAGING_DIR}/server/conffiles")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
