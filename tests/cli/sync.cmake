# zomera-cli sync over simulated watches, with a stand-in desktop notification service on a private bus.
add_executable(zomera-notification-recorder ${CMAKE_CURRENT_LIST_DIR}/notification_recorder_main.cpp)
target_link_libraries(zomera-notification-recorder PRIVATE PkgConfig::SYSTEMD)
set(sync_check ${CMAKE_CURRENT_LIST_DIR}/sync.sh)
foreach(case writes-once no-bus unplug busy notification notification-markup retry no-settings)
  add_test(NAME cli.sync_${case} COMMAND ${sync_check} ${cli} $<TARGET_FILE:zomera-play-content>
    $<TARGET_FILE:zomera-watch-holder> $<TARGET_FILE:zomera-notification-recorder> ${case})
  set_tests_properties(cli.sync_${case} PROPERTIES LABELS cli_tests TIMEOUT 60 SKIP_RETURN_CODE 77)
endforeach()
