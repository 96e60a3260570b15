# zomera-cli's stderr: the one error line, nothing before it, and progress on a terminal only.
set(diagnostics_check ${CMAKE_CURRENT_LIST_DIR}/diagnostics.sh)
foreach(case import-unplugged firmware-refused erase-unconfirmed no-play-data quiet-without-terminal
             terminal-progress terminal-failure stdout-refused)
  add_test(NAME cli.stderr_${case} COMMAND ${diagnostics_check} ${cli} $<TARGET_FILE:zomera-play-content>
                                           ${PROJECT_SOURCE_DIR} ${case})
  set_tests_properties(cli.stderr_${case} PROPERTIES LABELS cli_tests TIMEOUT 60)
endforeach()
