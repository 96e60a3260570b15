# zomera-cli import and dump on a simulated watch whose content a helper of this folder writes.
add_executable(zomera-play-content ${CMAKE_CURRENT_LIST_DIR}/play_content_main.cpp)
target_link_libraries(zomera-play-content PRIVATE zomera_test_support)

set(play_import_check ${CMAKE_CURRENT_LIST_DIR}/play_import.sh)
foreach(case whole unplug dump)
  add_test(NAME cli.play_${case} COMMAND ${play_import_check} ${cli} $<TARGET_FILE:zomera-play-content> ${case})
  # The unplug case must end, not hang, once the watch is gone.
  set_tests_properties(cli.play_${case} PROPERTIES LABELS cli_tests TIMEOUT 60)
endforeach()
