#!/usr/bin/env bash
# One program at a time talks to a watch: device_lock.sh CLI HOLDER CASE
#   busy-names-holder   while another process holds the simulated watch, zomera-cli --wait 1 fails with exit 1
#                       and names that process
#   free-after-holder   once the holder has let go, the same command reaches the watch, also with --wait 0 (use a
#                       watch that is there, wait for none)
set -uo pipefail
cli=$1 holder=$2 case_name=$3
source "$(dirname "$0")/case_setup.sh"
"$cli" sim-content "$dir/w" >/dev/null || fail "cannot make the content folder"

case $case_name in
  busy-names-holder)
    # $PPID in the command's shell is the holder's process id.
    out=$("$holder" "$dir/w" sh -c '"$0" --simulate "$1" --wait 1 info 2>&1 >/dev/null; echo "exit $? holder $PPID"' \
      "$cli" "$dir/w")
    holder_pid=$(sed -n 's/^exit .* holder \([0-9]*\)$/\1/p' <<<"$out")
    expected="zomera-cli: error: info: busy: the watch is in use by zomera-watch-holder (process $holder_pid)
exit 1 holder $holder_pid"
    [[ -n $holder_pid && $out == "$expected" ]] || fail "expected:
$expected
got:
$out"
    ;;
  free-after-holder)
    "$holder" "$dir/w" true || fail "the holder could not connect"
    "$cli" --simulate "$dir/w" --wait 1 info >/dev/null || fail "the watch stayed locked after its holder ended"
    "$cli" --simulate "$dir/w" --wait 0 info >/dev/null || fail "--wait 0 did not use the watch that is there"
    ;;
  *) fail "unknown case" ;;
esac
