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

# GPX times of the demo rounds (October 2023, summer time in both zones) with the offset of their own date: the
# computer's zone from TZ, or the zone --timezone names; an unknown zone name is a usage error.
set(first_demo_time "<time>2023-10-14T[0-9:]*")
add_test(NAME cli.export_times_in_the_computers_zone COMMAND sh -c
  "out=$(mktemp -d) && TZ=Europe/Berlin ${cli} --demo export --gpx \"$out/r.gpx\" >/dev/null && grep -m 1 -o '${first_demo_time}[-+][0-9:]*' \"$out/r.gpx\"; rm -rf \"$out\"")
set_tests_properties(cli.export_times_in_the_computers_zone PROPERTIES PASS_REGULAR_EXPRESSION "T[0-9:]*\\+02:00\n$")
add_test(NAME cli.export_times_in_a_named_zone COMMAND sh -c
  "out=$(mktemp -d) && TZ=Europe/Berlin ${cli} --demo export --gpx \"$out/r.gpx\" --timezone America/New_York >/dev/null && grep -m 1 -o '${first_demo_time}[-+][0-9:]*' \"$out/r.gpx\"; rm -rf \"$out\"")
set_tests_properties(cli.export_times_in_a_named_zone PROPERTIES PASS_REGULAR_EXPRESSION "T[0-9:]*-04:00\n$")
add_test(NAME cli.export_unknown_zone COMMAND ${expect_exit} 2 ${cli} --demo export --gpx unused.gpx --timezone Atlantis/Capital)
set_tests_properties(cli.export_unknown_zone PROPERTIES PASS_REGULAR_EXPRESSION "unknown time zone Atlantis/Capital"
  FAIL_REGULAR_EXPRESSION "expected exit status")
set_tests_properties(cli.export_times_in_the_computers_zone cli.export_times_in_a_named_zone cli.export_unknown_zone
  PROPERTIES LABELS cli_tests)
