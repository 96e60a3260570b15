#!/usr/bin/env bash
# Hostile input files and failing outputs, run as a user runs them: untrusted_files.sh CLI SOURCE_DIR CASE
# CASE: stdout-full, help-stdout-full, record-full, record-file-limit, replay-huge-length, course-build-keeps,
# content-escape, received-not-a-folder, swing-param-endless, swing-param-folder, descriptor-folder,
# firmware-check-huge, course-build-fifo, import-interrupted, firmware-write-held.
set -u
cli=$1
source_dir=$2
case_name=$3
source "$(dirname "$0")/case_setup.sh"
# Runs the rest of the line, its stdout and stderr in $dir/stdout and $dir/stderr, its status in $status.
run() {
  "$@" >"$dir/stdout" 2>"$dir/stderr"
  status=$?
}
expect_failure_saying() {
  [[ $status -eq 1 ]] || fail "exit status $status, expected 1; stderr: $(cat "$dir/stderr")"
  grep -Eq "$1" "$dir/stderr" || fail "stderr does not say $1: $(cat "$dir/stderr")"
}
# Waits until FILE has a line matching the extended regular expression, for at most 20 s.
await_line() {
  local deadline=$((SECONDS + 20))
  until grep -Eq "$2" "$1" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "no line matching $2 in $1"
    sleep 0.01
  done
}
# A file-size limit as "ulimit -f" sets it, with SIGXFSZ ignored so that the write fails instead of killing.
under_file_limit() {
  local blocks=$1
  shift
  bash -c 'trap "" XFSZ; ulimit -f "$0"; exec "$@"' "$blocks" "$@"
}

case $case_name in
  stdout-full)
    "$cli" --demo info >/dev/full 2>"$dir/stderr"
    status=$?
    expect_failure_saying '^zomera-cli: write error: standard output: No space left on device$'
    ;;
  help-stdout-full)
    "$cli" --help >/dev/full 2>"$dir/stderr"
    status=$?
    expect_failure_saying '^zomera-cli: write error: '
    ;;
  record-full)
    run "$cli" --demo --record /dev/full info
    expect_failure_saying 'cannot write the recording /dev/full'
    ;;
  record-file-limit)
    # The demo info session's recording is longer than 2048 bytes: cut there, it fails the run.
    run under_file_limit 4 "$cli" --demo --record "$dir/session.log" info
    expect_failure_saying 'cannot write the recording'
    ;;
  replay-huge-length)
    printf 'interface /dev/x 10c4 8adb 0001 ff00 0001\nopen /dev/x ok\nlengths 18446744073709551565 18446744073709551565 0\n' >"$dir/huge.log"
    run "$cli" --replay "$dir/huge.log" info
    expect_failure_saying 'huge.log: line 3: report length 18446744073709551565 is beyond what a HID report can be'
    ;;
  course-build-keeps)
    "$cli" course build "$source_dir/samples/course-demo.dat" -o "$dir/keep.img" >/dev/null || fail "the first build failed"
    cp "$dir/keep.img" "$dir/good.img"
    printf 'other' >"$dir/keep.img.other"
    run under_file_limit 8 "$cli" course build "$source_dir/samples/course-demo.dat" -o "$dir/keep.img"
    expect_failure_saying 'cannot write .*keep.img'
    cmp -s "$dir/keep.img" "$dir/good.img" || fail "the good image was damaged"
    [[ $(ls -A "$dir" | grep -cv '^std') -eq 3 ]] || fail "a fragment was left: $(ls -A "$dir")"
    ;;
  content-escape)
    mkdir "$dir/w" && printf 'secret' >"$dir/secret.txt"
    printf '{"dump": "../secret.txt", "params": "/etc/passwd"}' >"$dir/w/device.json"
    run "$cli" --simulate "$dir/w" info
    expect_failure_saying 'is not a file name inside the folder'
    ;;
  received-not-a-folder)
    "$cli" sim-content "$dir/w" >/dev/null || fail "cannot make the content folder"
    printf 'x' >"$dir/w/received"
    run "$cli" --simulate "$dir/w" firmware update "$source_dir/samples/firmware-demo.bin"
    expect_failure_saying 'received is not a folder'
    ;;
  swing-param-endless)
    run "$cli" --demo swing-param set /dev/zero
    expect_failure_saying '/dev/zero: is not a regular file'
    ;;
  swing-param-folder)
    run "$cli" --demo swing-param set "$dir"
    expect_failure_saying 'is a folder, not a file'
    ;;
  descriptor-folder)
    run "$cli" hid-descriptor "$dir"
    expect_failure_saying 'is a folder, not a file'
    ;;
  firmware-check-huge)
    truncate -s 2G "$dir/huge.bin"
    run "$cli" firmware check "$dir/huge.bin" --model-index 2
    expect_failure_saying 'huge.bin is larger than 16 MiB'
    ;;
  course-build-fifo)
    # Refused at once: opening a FIFO for reading would wait for a writer forever.
    mkfifo "$dir/course.fifo"
    run timeout 20 "$cli" course build "$dir/course.fifo" -o "$dir/out.img"
    expect_failure_saying 'course.fifo: is not a regular file'
    ;;
  import-interrupted)
    # Ctrl-C while the plays arrive: the old CSV stays as it was, and no fragment is left.
    "$cli" sim-content "$dir/w" >/dev/null || fail "cannot make the content folder"
    printf 'old\n' >"$dir/plays.csv"
    "$cli" --simulate "$dir/w" --sim-latency 100 --record "$dir/session.log" import "$dir/plays.csv" \
      >/dev/null 2>"$dir/stderr" &
    pid=$!
    await_line "$dir/session.log" '^write 00[0-9a-f]{4}0501'  # the first play's opening request
    kill -INT "$pid"
    wait "$pid"
    status=$?
    [[ $status -eq 130 ]] || fail "exit status $status, expected 130"
    [[ $(cat "$dir/plays.csv") == old ]] || fail "the old CSV was changed"
    ! ls -A "$dir" | grep -q '\.tmp$' || fail "a fragment was left: $(ls -A "$dir")"
    ;;
  firmware-write-held)
    # Ctrl-C while the image is written into the watch: said once, the write goes on and its status is the run's.
    "$cli" sim-content "$dir/w" >/dev/null || fail "cannot make the content folder"
    "$cli" --simulate "$dir/w" --sim-latency 100 --record "$dir/session.log" firmware update \
      "$source_dir/samples/firmware-demo.bin" >/dev/null 2>"$dir/stderr" &
    pid=$!
    await_line "$dir/session.log" '^write 00[0-9a-f]{4}0200'  # the first block of the image
    kill -INT "$pid"
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    [[ $status -eq 0 ]] || fail "exit status $status, expected the write's own 0; stderr: $(cat "$dir/stderr")"
    [[ $(grep -c 'writing to the watch: it finishes in about [0-9]+ s; unplugging now can damage it' -E "$dir/stderr") -eq 1 ]] ||
      fail "not said exactly once: $(cat "$dir/stderr")"
    cmp -s "$source_dir/samples/firmware-demo.bin" "$dir/w/received/firmware.bin" || fail "the image did not arrive whole"
    ;;
  *)
    fail "unknown case"
    ;;
esac
