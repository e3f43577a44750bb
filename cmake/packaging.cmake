# Installation and the Debian packages (cpack -G DEB in the build folder):
#   quorbit          the terminal, the preparation screen, quorbit-backup,
#                    the central server's tool quorbit-hub, the kiosk's units,
#                    the demo data and the Samba share's set-up
#                    (quorbit-pdv-rede);
#   quorbit-pdv-sim  the PDV simulator, for training and tests only.
# The installed programs learn their data folder (/var/lib/quorbit/
# quorbit_module) from their units; the maintainer scripts copy the demo data
# there on the first installation only.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(pkg ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS quorbit quorbit-preparo quorbit-backup quorbit-hub RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)
install(PROGRAMS ${pkg}/quorbit-pdv-rede DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT terminal)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/quorbit_module/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorbit/demo/quorbit_module
        COMPONENT terminal FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${pkg}/systemd/quorbit-kiosk.service ${pkg}/systemd/quorbit-preparo.service
              ${pkg}/systemd/quorbit-backup.service ${pkg}/systemd/quorbit-backup.timer
        DESTINATION /lib/systemd/system COMPONENT terminal)
install(FILES ${pkg}/pam/quorbit-kiosk DESTINATION /etc/pam.d COMPONENT terminal)

install(TARGETS pdv-sim RUNTIME DESTINATION lib/quorbit COMPONENT pdvsim)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/bin)
file(CREATE_LINK ../lib/quorbit/pdv-sim ${CMAKE_BINARY_DIR}/packaging/bin/quorbit-pdv-sim SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/bin/quorbit-pdv-sim DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT pdvsim)

# Each package's copyright and changelog (compressed as Debian wants them).
foreach(component terminal pdvsim)
  if(component STREQUAL "terminal")
    set(QUORBIT_DEB_NAME quorbit)
  else()
    set(QUORBIT_DEB_NAME quorbit-pdv-sim)
  endif()
  set(out ${CMAKE_BINARY_DIR}/packaging/${QUORBIT_DEB_NAME})
  configure_file(${pkg}/changelog.in ${out}/changelog @ONLY)
  add_custom_command(OUTPUT ${out}/changelog.gz
    COMMAND gzip -9nc ${out}/changelog > ${out}/changelog.gz
    DEPENDS ${out}/changelog VERBATIM)
  list(APPEND changelogs ${out}/changelog.gz)
  install(FILES ${pkg}/copyright ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QUORBIT_DEB_NAME}
          COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorbit COMPONENT terminal)
add_custom_target(deb_changelogs ALL DEPENDS ${changelogs})

set(CPACK_PACKAGE_NAME quorbit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorbit")
set(CPACK_PACKAGE_CONTACT "Quorbit developers <suporte@quorbit.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL terminal pdvsim)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME quorbit)
set(CPACK_COMPONENT_TERMINAL_DESCRIPTION "counter terminal of a juice and smoothie bar
The touch-screen terminal of the counter, which sends each sale to the
fiscal PDV through command files, with the preparation screen and the
order-ready board, and quorbit-hub for the central server (PostgreSQL)
that gathers several counters' sales. It starts at boot as a kiosk on the first console
(cage), comes back by itself after a crash or a freeze, keeps its data
in /var/lib/quorbit across upgrades and removal, and backs the data up
every day into /var/backups/quorbit.")
# Found at run time, so not by shlibdeps: the Wayland and SQLite plugins,
# the kiosk compositor (which will not start without Xwayland), the fonts and logind's PAM module.
set(CPACK_DEBIAN_TERMINAL_PACKAGE_DEPENDS
    "cage, xwayland, qt6-wayland, qt6-qpa-plugins, libqt6sql6-sqlite, fonts-quicksand, fonts-dejavu-core, fonts-noto-color-emoji, adduser, libpam-systemd")
# The central server's driver, loaded at run time: the terminal's uploader,
# the preparation screen of another PC and quorbit-hub need it; a bar
# without a central server does not.
set(CPACK_DEBIAN_TERMINAL_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_TERMINAL_PACKAGE_SUGGESTS "samba, quorbit-pdv-sim")
set(CPACK_DEBIAN_TERMINAL_PACKAGE_CONTROL_EXTRA
    ${pkg}/debian/postinst ${pkg}/debian/prerm ${pkg}/debian/postrm ${pkg}/debian/conffiles)

set(CPACK_DEBIAN_PDVSIM_PACKAGE_NAME quorbit-pdv-sim)
set(CPACK_DEBIAN_PDVSIM_PACKAGE_SECTION misc)
set(CPACK_COMPONENT_PDVSIM_DESCRIPTION "PDV simulator for the Quorbit counter terminal
A stand-in for the fiscal PDV that answers the terminal's command files,
with behaviour set per command type. For training and tests only: a bar
uses its real PDV.")
include(CPack)
