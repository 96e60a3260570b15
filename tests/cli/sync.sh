#!/usr/bin/env bash
# zomera-cli sync on a simulated watch of three known plays, with private data, config and runtime folders:
# sync.sh CLI CONTENT_TOOL HOLDER RECORDER CASE
#   writes-once    sync --enable, then sync writes each new round once as CSV and GPX; a second sync writes nothing
#   no-bus         a session bus address leading nowhere still syncs with exit status 0
#   unplug         the watch goes during the second play: the first round is written all the same, exit status 1
#   busy           a watch held by another process, or an open window, is left alone: exit status 0, the library
#                  unchanged
#   notification   one Notify call reaches a private session bus, naming the rounds; a course named "C&<o>" as it
#                  is, for a service that reads the body as plain text
#   notification-markup  the same for a service that reads markup in the body: "C&amp;&lt;o&gt;"
#   retry          a round that cannot be written stays listed and the next sync writes it; rounds the library
#                  could not keep fail the sync
#   no-settings    without sync.conf the rounds reach the library only; a bad sync.conf stops the sync by line
set -uo pipefail
cli=$1 make_content=$2 holder=$3 recorder=$4 case_name=$5
source "$(dirname "$0")/case_setup.sh"
"$make_content" "$dir/watch" || fail "cannot make the content folder"
export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir/run
# Never the desktop of whoever runs the tests.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/run/no-bus
mkdir -p "$dir/run" && chmod 700 "$dir/run"
out=$dir/out
library=$XDG_DATA_HOME/zomera/rounds

enable() {
  "$cli" sync --enable --to "$out" --formats csv,gpx >"$dir/enabled" || fail "sync --enable: exit status $?"
  grep -qx "folder=$out" "$dir/enabled" || fail "sync --enable does not say the folder it wrote"
}

sync_watch() {
  "$cli" --simulate "$dir/watch" sync --wait 10 "$@" >"$dir/stdout" 2>"$dir/stderr"
}

# Each play of the content folder is one line "ID COURSE DATE" of the sync's stdout.
check_rounds_listed() {
  local course day
  for course_day in Alpha:01 Bravo:02 Charlie:03; do
    course=${course_day%:*} day=${course_day#*:}
    grep -qE "^[0-9-]+ $course 2024-05-$day\$" "$dir/stdout" || fail "no line for $course on 2024-05-$day"
  done
}

listing() {
  find "$1" -type f -printf '%P %s %T@\n' 2>/dev/null | sort
}

case $case_name in
  writes-once)
    enable
    sync_watch || fail "first sync: exit status $?: $(cat "$dir/stderr")"
    check_rounds_listed
    ids=$(sed -nE 's/^([0-9-]+) .* 2024-05-0[1-3]$/\1/p' "$dir/stdout")
    [[ $(wc -w <<<"$ids") -eq 3 ]] || fail "not three new rounds"
    for id in $ids; do
      for ext in csv gpx; do
        grep -qx "$out/$id.$ext" "$dir/stdout" || fail "$id.$ext not named on stdout"
      done
      # The CSV is the one an import of the same round writes.
      "$cli" import "$dir/$id.reference.csv" --from "$library/$id" >/dev/null || fail "cannot import round $id"
      cmp -s "$dir/$id.reference.csv" "$out/$id.csv" || fail "$id.csv differs from the import of the round"
      grep -q '<gpx' "$out/$id.gpx" || fail "$id.gpx is no GPX document"
    done
    [[ $(listing "$out" | wc -l) -eq 6 ]] || fail "not exactly six files in the folder"
    before=$(listing "$out")
    sync_watch || fail "second sync: exit status $?"
    [[ $(cat "$dir/stdout") == "no new rounds" ]] || fail "second sync did not say 'no new rounds'"
    [[ $(listing "$out") == "$before" ]] || fail "second sync changed the folder"
    ;;
  no-bus)
    enable
    sync_watch --verbose || fail "exit status $? without a session bus"
    check_rounds_listed
    [[ $(grep -c 'desktop notification not posted' "$dir/stderr") -eq 1 ]] || fail "--verbose did not say once why"
    ;;
  unplug)
    enable
    # Requests: 1 identity, 2 and 3 the counts, 4 to 6 the first play, 7 opens the second, 8 is its first block.
    "$cli" --simulate "$dir/watch" --sim-fault unplug@8 sync >"$dir/stdout" 2>"$dir/stderr"
    status=$?
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    grep -q 'error: sync: .*play 2' "$dir/stderr" || fail "stderr does not name play 2: $(cat "$dir/stderr")"
    id=$(sed -nE 's/^([0-9-]+) Alpha 2024-05-01$/\1/p' "$dir/stdout")
    [[ -n $id && -s $out/$id.csv && -s $out/$id.gpx ]] || fail "the round that arrived was not written"
    [[ $(listing "$out" | wc -l) -eq 2 ]] || fail "more than the first round written"
    ;;
  busy)
    enable
    # The holder keeps the watch (or, as an open window does, its claim on any watch) for as long as the sync runs
    # inside it.
    for held in "$dir/watch" --window; do
      "$holder" "$held" "$cli" --simulate "$dir/watch" sync --wait 1 >"$dir/stdout" 2>"$dir/stderr"
      status=$?
      [[ $status -eq 0 ]] || fail "exit status $status while $held is held: $(cat "$dir/stderr")"
      grep -qE '^zomera-cli: the watch is in use by zomera-watch-holder \(process [0-9]+\): sync left it alone$' \
        "$dir/stderr" || fail "stderr does not name the holder of $held: $(cat "$dir/stderr")"
      [[ ! -s $dir/stdout ]] || fail "rounds reported while $held was held"
      [[ -z $(find "$library" -mindepth 1 -type d 2>/dev/null) && -z $(listing "$out") ]] ||
        fail "the library or the folder changed while $held was held"
    done
    ;;
  notification | notification-markup)
    # 77: ctest reports the case as skipped.
    command -v dbus-daemon >/dev/null || { echo "$case_name: skipped: no dbus-daemon" >&2; exit 77; }
    rm -rf "$dir/watch" && "$make_content" "$dir/watch" 'C&<o>' || fail "cannot make the content folder"
    capabilities=(body) course='C&<o>'
    if [[ $case_name == notification-markup ]]; then capabilities=(body body-markup) course='C&amp;&lt;o&gt;'; fi
    # Its own bus at its own address; the recorder owns the name before the sync, so no service of this machine is
    # started on demand.
    dbus-daemon --session --address="unix:path=$dir/run/bus" --fork --print-address=3 --print-pid=4 \
      3>"$dir/address" 4>"$dir/bus-pid" ||
      fail "cannot start dbus-daemon"
    trap 'kill "$(cat "$dir/bus-pid")" ${recorder_pid:+"$recorder_pid"}; rm -rf "$dir"' EXIT
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/address")
    coproc recording { "$recorder" "$dir/calls" "${capabilities[@]}"; }
    recorder_pid=$recording_PID
    read -r -t 20 ready <&"${recording[0]}" && [[ $ready == ready ]] || fail "the recorder did not own the name"
    enable
    sync_watch || fail "exit status $?: $(cat "$dir/stderr")"
    expected="app=Zomera
summary=3 new rounds
body=Alpha 2024-05-01
Bravo 2024-05-02
$course 2024-05-03"
    [[ $(cat "$dir/calls") == "$expected" ]] || fail "notification calls:
$(cat "$dir/calls")
expected:
$expected"
    ;;
  retry)
    enable
    # Bravo's CSV cannot be written (a folder stands where it goes); Alpha and Charlie are written all the same.
    XDG_DATA_HOME=$dir/probe "$cli" --simulate "$dir/watch" import "$dir/probe.csv" >/dev/null ||
      fail "cannot learn the rounds' ids"
    bravo=$(find "$dir/probe/zomera/rounds" -mindepth 1 -maxdepth 1 -name '2024-05-02-*' -printf '%f\n')
    [[ -n $bravo ]] || fail "no Bravo round"
    mkdir -p "$out/$bravo.csv"
    sync_watch
    status=$?
    [[ $status -eq 1 ]] || fail "exit status $status when a round cannot be written"
    grep -q "error: sync: .*round $bravo not written yet" "$dir/stderr" || fail "stderr: $(cat "$dir/stderr")"
    [[ $(listing "$out" | grep -vc "^$bravo") -eq 4 ]] || fail "the other rounds were not written: $(listing "$out")"
    # The library holds Bravo; the next sync writes it although the watch has nothing new.
    rmdir "$out/$bravo.csv"
    sync_watch || fail "exit status $? on the sync after the failure: $(cat "$dir/stderr")"
    grep -qE "^$bravo Bravo 2024-05-02\$" "$dir/stdout" || fail "Bravo not written on the next sync"
    [[ -s $out/$bravo.csv && -s $out/$bravo.gpx ]] || fail "Bravo's files missing"
    sync_watch && [[ $(cat "$dir/stdout") == "no new rounds" ]] || fail "the third sync found work to do"
    [[ $(listing "$out" | wc -l) -eq 6 ]] || fail "not six files after the retry"
    # Rounds that could not be kept in the library are a failed sync, even when the files were written.
    rm -rf "$library" "$out" && mkdir -p "$library" && : >"$library/swing-records"
    sync_watch
    status=$?
    [[ $status -eq 1 ]] || fail "exit status $status when the library could not keep everything"
    grep -q 'error: sync: .*swing records' "$dir/stderr" || fail "stderr: $(cat "$dir/stderr")"
    [[ $(listing "$out" | wc -l) -eq 6 ]] || fail "the rounds kept were not written"
    ;;
  no-settings)
    sync_watch || fail "exit status $? without sync.conf"
    check_rounds_listed
    [[ $(grep -c 'sync is not set up' "$dir/stderr") -eq 1 ]] || fail "the missing settings not said once"
    [[ $(find "$library" -mindepth 1 -maxdepth 1 -type d -name '2024-05-0[1-3]-*' | wc -l) -eq 3 ]] ||
      fail "not three rounds in the library"
    mkdir -p "$XDG_CONFIG_HOME/zomera" && printf 'folder=%s\nformat=csv\n' "$out" >"$XDG_CONFIG_HOME/zomera/sync.conf"
    sync_watch
    status=$?
    [[ $status -eq 1 ]] || fail "exit status $status with a bad sync.conf"
    grep -qF "zomera-cli: error: sync: invalid file: $XDG_CONFIG_HOME/zomera/sync.conf: line 2: unknown key 'format'" \
      "$dir/stderr" || fail "the refusal does not name file and line: $(cat "$dir/stderr")"
    ;;
  *)
    fail "unknown case"
    ;;
esac
