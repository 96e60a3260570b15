# Two programs and one watch: the per-user device lock seen from the command line.
add_executable(zomera-watch-holder ${CMAKE_CURRENT_LIST_DIR}/watch_holder_main.cpp)
target_link_libraries(zomera-watch-holder PRIVATE zomera_test_support zomera_options)
set(device_lock_check ${CMAKE_CURRENT_LIST_DIR}/device_lock.sh)
foreach(case busy-names-holder free-after-holder)
  add_test(NAME cli.device_lock_${case} COMMAND ${device_lock_check} ${cli} $<TARGET_FILE:zomera-watch-holder> ${case})
  set_tests_properties(cli.device_lock_${case} PROPERTIES LABELS cli_tests TIMEOUT 60)
endforeach()
