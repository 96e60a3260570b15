#!/usr/bin/env bash
# zomera-cli import and dump on a simulated watch of three known plays: play_import.sh CLI CONTENT_TOOL CASE
# CASE: whole (every play and the swing records), unplug (the watch goes during the second play), dump.
set -u
cli=$1
make_content=$2
case_name=$3
source "$(dirname "$0")/case_setup.sh"
"$make_content" "$dir/watch" || fail "cannot make the content folder"
csv=$dir/plays.csv
file_start=$(printf '\357\273\277"LUMOBAND_2"')

case $case_name in
  whole)
    "$cli" --simulate "$dir/watch" import "$csv" >"$dir/stdout" || fail "exit status $?"
    [[ $(cat "$dir/stdout") == "$csv" ]] || fail "stdout does not name the written file"
    [[ $(head -n 1 "$csv") == "$file_start" ]] || fail "no byte order mark and marker line"
    for n in 1 2 3; do
      grep -q "^\"SESSION$n\"," "$csv" || fail "play $n missing"
    done
    [[ $(grep -c '^"40",' "$csv") -eq 2 ]] || fail "swing rows missing"
    ;;
  unplug)
    # Requests: 1 identity, 2 and 3 the counts, 4 to 6 the first play, 7 opens the second, 8 is its first block.
    "$cli" --simulate "$dir/watch" --sim-fault unplug@8 import "$csv" 2>"$dir/stderr"
    status=$?
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    grep -q 'play 2' "$dir/stderr" || fail "stderr does not name play 2"
    [[ $(head -n 1 "$csv") == "$file_start" ]] || fail "no byte order mark and marker line"
    grep -q '^"SESSION1","20240501_100000","Alpha"$' "$csv" || fail "play 1 missing"
    [[ $(grep -c '^"2024-05-01",' "$csv") -eq 2 ]] || fail "play 1 not whole"
    if grep -q 'SESSION2\|SESSION3' "$csv"; then fail "plays after the removal written"; fi
    ;;
  dump)
    (cd "$dir" && "$cli" --simulate "$dir/watch" dump >"$dir/stdout") || fail "exit status $?"
    [[ $(cat "$dir/stdout") == "test.bin" ]] || fail "stdout does not name test.bin"
    # 700 bytes travel as two whole 512-byte blocks.
    [[ $(stat -c %s "$dir/test.bin") -eq 1024 ]] || fail "test.bin is not two whole blocks"
    ;;
  *)
    fail "unknown case"
    ;;
esac
