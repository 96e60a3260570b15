# Install step: writes the user unit zomera-sync.service, its ExecStart naming zomera-cli under the prefix this
# install uses. That prefix is known only now: cpack installs under /usr whatever the build was configured with.
# Set before this runs: ZOMERA_SYNC_UNIT_IN (the template), ZOMERA_BINDIR (CMAKE_INSTALL_BINDIR),
# ZOMERA_SYNC_UNIT_STAGING (a folder of the build for the configured copy).
if(IS_ABSOLUTE "${ZOMERA_BINDIR}")
  set(CMAKE_INSTALL_FULL_BINDIR "${ZOMERA_BINDIR}")
else()
  set(CMAKE_INSTALL_FULL_BINDIR "${CMAKE_INSTALL_PREFIX}/${ZOMERA_BINDIR}")
endif()
# A folder of its own per install, so installs running side by side (the packaging tests) never share the copy.
string(RANDOM LENGTH 16 tag)
set(staged "${ZOMERA_SYNC_UNIT_STAGING}/${tag}")
configure_file("${ZOMERA_SYNC_UNIT_IN}" "${staged}/zomera-sync.service" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/user" TYPE FILE FILES "${staged}/zomera-sync.service")
file(REMOVE_RECURSE "${staged}")
