#!/usr/bin/env bash
# What zomera-cli writes on stderr: one error line on a failure and nothing before it, progress naming the part
# only on a terminal (run under script(1)), wiped when the job ends: diagnostics.sh CLI CONTENT_TOOL SOURCE_DIR CASE
# CASE: import-unplugged, firmware-refused, erase-unconfirmed, no-play-data, quiet-without-terminal,
# terminal-progress, terminal-failure, stdout-refused.
set -u
cli=$1
make_content=$2
source_dir=$3
case_name=$4
source "$(dirname "$0")/case_setup.sh"
# Passes when FILE holds exactly one line and it matches the extended regular expression.
one_line_matching() {
  [[ $(wc -l <"$1") -eq 1 ]] || fail "not one line on stderr: $(cat "$1")"
  grep -Eq "$2" "$1" || fail "stderr line does not match $2: $(cat "$1")"
}
# Runs the command line given as one string with stderr on a pseudo-terminal; what the terminal shows goes to
# $dir/tty, the status to $status.
on_terminal() {
  script -qec "$1" /dev/null >"$dir/tty"
  status=$?
}
"$make_content" "$dir/watch" || fail "cannot make the content folder"
csv=$dir/plays.csv
wipe=$'\r\e[K'

case $case_name in
  import-unplugged)
    # Requests: 1 identity, 2 and 3 the counts, 4 to 6 the first play, 7 opens the second, 8 is its first block.
    "$cli" --simulate "$dir/watch" import "$dir/whole.csv" >/dev/null 2>&1 || fail "the whole import failed"
    "$cli" --simulate "$dir/watch" --sim-fault unplug@8 import "$csv" >"$dir/stdout" 2>"$dir/stderr"
    [[ $? -eq 1 ]] || fail "exit status $?, expected 1"
    [[ ! -s $dir/stdout ]] || fail "a failed import printed its path"
    one_line_matching "$dir/stderr" "^zomera-cli: error: import: removed: missing from $csv: play 2 \(.+\); play 3 \(.+\); swing records \(.+\)$"
    # Play 1 is in the file whole: the file is the start of the whole import's file, up to play 2.
    head -c "$(stat -c %s "$csv")" "$dir/whole.csv" | cmp -s - "$csv" || fail "the file is not the whole import's start"
    grep -q '^"SESSION1",' "$csv" || fail "play 1 missing"
    ;;
  firmware-refused)
    "$cli" --simulate "$dir/watch" firmware update "$source_dir/samples/course-demo.dat" >"$dir/stdout" 2>"$dir/stderr"
    [[ $? -eq 1 ]] || fail "exit status $?, expected 1"
    [[ ! -s $dir/stdout ]] || fail "something on stdout"
    one_line_matching "$dir/stderr" '^zomera-cli: error: firmware update: invalid file: .*/samples/course-demo\.dat: .+'
    [[ ! -e $dir/watch/received/firmware.bin ]] || fail "the watch received a refused image"
    ;;
  erase-unconfirmed)
    "$cli" --simulate "$dir/watch" gps-log erase </dev/null >"$dir/stdout" 2>"$dir/stderr"
    [[ $? -eq 1 ]] || fail "exit status $?, expected 1"
    one_line_matching "$dir/stderr" '^zomera-cli: error: gps-log erase: cancelled: not confirmed'
    [[ $("$cli" --simulate "$dir/watch" gps-log list 2>/dev/null | wc -l) -eq 3 ]] || fail "the logs were erased"
    ;;
  no-play-data)
    mkdir "$dir/empty" && echo '{}' >"$dir/empty/device.json"
    "$cli" --simulate "$dir/empty" import "$csv" >"$dir/stdout" 2>"$dir/stderr" || fail "exit status $?, expected 0"
    [[ ! -s $dir/stdout && ! -e $csv ]] || fail "a file was written or named"
    one_line_matching "$dir/stderr" '^zomera-cli: the watch holds no play data: no file written$'
    ;;
  quiet-without-terminal)
    "$cli" --simulate "$dir/watch" import "$csv" >/dev/null 2>"$dir/stderr" || fail "exit status $?"
    [[ ! -s $dir/stderr ]] || fail "stderr is not a terminal but got: $(cat "$dir/stderr")"
    ;;
  terminal-progress)
    on_terminal "'$cli' --simulate '$dir/watch' import '$csv' >'$dir/stdout'"
    [[ $status -eq 0 ]] || fail "exit status $status"
    [[ $(cat "$dir/stdout") == "$csv" ]] || fail "stdout does not name the file"
    for part in 'play 1 of 3, block 1 of 2' 'play 3 of 3, block 1 of 1' 'swing records, block 1 of 1'; do
      grep -q "zomera-cli: $part" "$dir/tty" || fail "no progress naming $part"
    done
    # The line is wiped when the job ends and nothing is drawn after it.
    [[ $(tail -c ${#wipe} "$dir/tty") == "$wipe" ]] || fail "the progress line stays after the job"
    ;;
  terminal-failure)
    # The image is checked before anything is sent: no progress at all, only the error line.
    on_terminal "'$cli' --simulate '$dir/watch' firmware update '$source_dir/samples/course-demo.dat'"
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    if grep -q 'block' "$dir/tty"; then fail "progress before the image was checked"; fi
    # What a terminal keeps: the text after the last wipe (a "waiting for a watch" line may come and go first).
    tr -d '\r' <"$dir/tty" | sed 's/.*\x1b\[K//' >"$dir/stderr"
    one_line_matching "$dir/stderr" '^zomera-cli: error: firmware update: invalid file: '
    # A failure during a job: the progress line is wiped, then the one error line follows.
    on_terminal "'$cli' --simulate '$dir/watch' --sim-fault unplug@8 import '$csv' >/dev/null"
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    grep -q 'play 2 of 3, block 0 of 2' "$dir/tty" || fail "no progress naming play 2"
    # After the last erase-to-end-of-line: the error line; the one before it belongs to the wipe, not to a drawing.
    tty=$(<"$dir/tty")
    after=${tty##*$'\e[K'}
    [[ $tty == *"$wipe$after" ]] || fail "the progress line is not wiped before the error line"
    [[ $after == "zomera-cli: error: import: removed: missing from $csv: "* && $after != *$'\n'* ]] ||
      fail "not one error line after the progress: $after"
    ;;
  stdout-refused)
    "$cli" --simulate "$dir/watch" info >/dev/full 2>"$dir/stderr"
    [[ $? -eq 1 ]] || fail "a refused stdout is no failure"
    one_line_matching "$dir/stderr" '^zomera-cli: write error: standard output: No space left on device$'
    ;;
  *)
    fail "unknown case"
    ;;
esac
