# zomera-cli export, clubs, plot, import --from and course list, read back by GPSBabel and python3's XML parser.
set(extras_check ${CMAKE_CURRENT_LIST_DIR}/extras.sh)
foreach(case gpx kml svg archive clubs course-list)
  add_test(NAME cli.extras_${case} COMMAND ${extras_check} ${cli} ${PROJECT_SOURCE_DIR} ${case})
  set_tests_properties(cli.extras_${case} PROPERTIES LABELS cli_tests TIMEOUT 120)
endforeach()

add_test(NAME cli.export_needs_a_format COMMAND ${expect_exit} 2 ${cli} --demo export)
set_tests_properties(cli.export_needs_a_format PROPERTIES LABELS cli_tests)

# Every import keeps an archive under the user's data folder: the tests keep theirs in the build tree.
get_property(cli_tests DIRECTORY PROPERTY TESTS)
set_property(TEST ${cli_tests} APPEND PROPERTY ENVIRONMENT "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/data")
