# zomera-cli gps-log, acc-log and swing-param, run as a user runs them.
set(make_log_content ${CMAKE_CURRENT_SOURCE_DIR}/make_log_content.sh)

add_test(NAME cli.gps_log_list COMMAND sh -c
  "dir=$(mktemp -d) && ${make_log_content} \"$dir\" && ${cli} --simulate \"$dir\" gps-log list 2>/dev/null; status=$?; rm -rf \"$dir\"; exit $status")
set_tests_properties(cli.gps_log_list PROPERTIES
  PASS_REGULAR_EXPRESSION "^\\[ 1 \\] 2017-04-05 10:20:30\n\\[ 2 \\] 2018-06-07 08:09:10\n$")

add_test(NAME cli.gps_log_save COMMAND sh -c
  "dir=$(mktemp -d) && ${make_log_content} \"$dir/watch\" && mkdir \"$dir/out\" && ${cli} --simulate \"$dir/watch\" gps-log save 2 \"$dir/out\" 2>/dev/null | sed \"s|^$dir/out/|OUT/|\" && head -n 2 \"$dir/out/TDW-Kast_GPS_20180607_080910.csv\"; status=$?; rm -rf \"$dir\"; exit $status")
set_tests_properties(cli.gps_log_save PROPERTIES
  PASS_REGULAR_EXPRESSION "^OUT/TDW-Kast_GPS_20180607_080910.csv\ndate, time, lon, lat, sats, fix type, fix mode, top cn, 2nd cn, 3rd cn, 4th cn, gcid, cid, hole, marked, auto marked, shot/putt\n-, 00:00:00, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -\n$")

add_test(NAME cli.acc_log_save_and_erase COMMAND sh -c
  "dir=$(mktemp -d) && ${make_log_content} \"$dir/watch\" && ${cli} --simulate \"$dir/watch\" acc-log save 1 \"$dir\" 2>/dev/null && ${cli} --simulate \"$dir/watch\" acc-log erase --yes 2>/dev/null; status=$?; rm -rf \"$dir\"; exit $status")
set_tests_properties(cli.acc_log_save_and_erase PROPERTIES PASS_REGULAR_EXPRESSION "/TDW-Kast_ACC_20170405_102030.csv\n$")

add_test(NAME cli.gps_log_save_no_such_log COMMAND sh -c
  "dir=$(mktemp -d) && ${make_log_content} \"$dir/watch\" && ${expect_exit} 1 ${cli} --simulate \"$dir/watch\" gps-log save 3 \"$dir\"; status=$?; rm -rf \"$dir\"; exit $status")
add_test(NAME cli.gps_log_save_missing_folder COMMAND ${expect_exit} 2 ${cli} --demo gps-log save 1 /nonexistent/folder)
add_test(NAME cli.gps_log_erase_unconfirmed COMMAND sh -c "${expect_exit} 1 ${cli} --demo gps-log erase </dev/null")
add_test(NAME cli.gps_log_erase_confirmed COMMAND ${cli} --demo gps-log erase --yes)

add_test(NAME cli.swing_param_get COMMAND sh -c "${cli} --demo swing-param get 2>/dev/null")
set_tests_properties(cli.swing_param_get PROPERTIES
  PASS_REGULAR_EXPRESSION "^AddressVibrae: [0-9.]+    SwingWait: .*\nRun_THRS1_1_4g: [0-9]+    Run_THRS1_2_4g: [0-9]+    \n$")
# Request 1 is the identity query at connect, 2 the parameter read.
add_test(NAME cli.swing_param_get_failed_read COMMAND ${expect_exit} 1 ${cli} --demo --sim-fault bad-crc@2 swing-param get)
add_test(NAME cli.swing_param_set COMMAND sh -c
  "file=$(mktemp) && seq 1 68 > \"$file\" && ${cli} --demo swing-param set \"$file\"; status=$?; rm -f \"$file\"; exit $status")
add_test(NAME cli.swing_param_set_missing_file COMMAND ${expect_exit} 1 ${cli} --demo swing-param set /nonexistent/params.txt)

set_tests_properties(cli.gps_log_list cli.gps_log_save cli.acc_log_save_and_erase cli.gps_log_save_no_such_log
  cli.gps_log_save_missing_folder cli.gps_log_erase_unconfirmed cli.gps_log_erase_confirmed cli.swing_param_get
  cli.swing_param_get_failed_read cli.swing_param_set cli.swing_param_set_missing_file PROPERTIES LABELS cli_tests)
