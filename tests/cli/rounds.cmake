# zomera-cli rounds on the demo watch's rounds, each case with its own data folder.
set(rounds_check ${CMAKE_CURRENT_LIST_DIR}/rounds.sh)
foreach(case list show export delete unknown migrate)
  add_test(NAME cli.rounds_${case} COMMAND ${rounds_check} ${cli} ${case})
  set_tests_properties(cli.rounds_${case} PROPERTIES LABELS cli_tests TIMEOUT 120)
endforeach()
