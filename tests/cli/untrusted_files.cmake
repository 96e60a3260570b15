# zomera-cli with hostile input files and failing outputs: a clear message, status 1, no good file lost.
set(untrusted_files_check ${CMAKE_CURRENT_LIST_DIR}/untrusted_files.sh)
foreach(case stdout-full help-stdout-full record-full record-file-limit replay-huge-length course-build-keeps
             content-escape received-not-a-folder swing-param-endless swing-param-folder descriptor-folder
             firmware-check-huge course-build-fifo import-interrupted firmware-write-held)
  add_test(NAME cli.untrusted_${case} COMMAND ${untrusted_files_check} ${cli} ${PROJECT_SOURCE_DIR} ${case})
  set_tests_properties(cli.untrusted_${case} PROPERTIES LABELS cli_tests TIMEOUT 60)
endforeach()
