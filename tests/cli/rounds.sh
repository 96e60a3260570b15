#!/usr/bin/env bash
# zomera-cli rounds on the demo watch's rounds, with a private data folder: rounds.sh CLI CASE
# CASE: list (two imports keep each round once), show (the 18-hole scorecard against the CSV's marks), export,
# delete, unknown (an id that is no round), migrate (old import archives copied once).
set -u
cli=$1
case_name=$2
source "$(dirname "$0")/case_setup.sh"
export XDG_DATA_HOME=$dir/data
library=$XDG_DATA_HOME/zomera/rounds

# The demo watch imported twice: every round must be kept once.
import_demo() {
  "$cli" --demo import "$dir/a.csv" >"$dir/import.out" 2>/dev/null || fail "import failed"
  "$cli" --demo import "$dir/b.csv" >>"$dir/import.out" 2>/dev/null || fail "second import failed"
  [[ $(cat "$dir/import.out") == "$dir/a.csv"$'\n'"$dir/b.csv" ]] || fail "import printed more than the file"
}
# The ids of the rounds with the given number of holes, from the JSON list.
ids_with_holes() {
  "$cli" rounds list --json | python3 -c \
    'import json,sys; print("\n".join(r["id"] for r in json.load(sys.stdin) if r["holes"] == int(sys.argv[1])))' "$1"
}
# The lines of play 1 in the import's CSV: the file start and its sections, up to play 2.
first_play_csv() {
  awk '/^"SESSION2"/{exit} {print}' "$dir/a.csv"
}

case $case_name in
  list)
    import_demo
    "$cli" rounds list >"$dir/list" || fail "list exit status $?"
    sessions=$(grep -c '^"SESSION[0-9]*"' "$dir/a.csv")
    [[ $(($(wc -l <"$dir/list") - 1)) -eq $sessions ]] || fail "not one line per round: $(cat "$dir/list")"
    [[ $(awk 'NR > 1 {print $1}' "$dir/list" | sort -u | wc -l) -eq $sessions ]] || fail "a round listed twice"
    # The date and start of play 1 as its CSV preamble gives them ("SESSION1","20231014_080510",…).
    start=$(grep -m 1 '^"SESSION1"' "$dir/a.csv" | cut -d, -f2 | tr -d '"')
    id=${start:0:4}-${start:4:2}-${start:6:2}-${start:9:4}
    grep -q "^$id ${start:0:4}-${start:4:2}-${start:6:2} ${start:9:2}:${start:11:2} " "$dir/list" ||
      fail "no line for play 1 as $id"
    "$cli" rounds list --json | python3 -c 'import json,sys; r=json.load(sys.stdin); assert len(r)==int(sys.argv[1]) and all(k in r[0] for k in ("id","date","time","course","holes","strokes","putts","durationSeconds","walkedMetres"))' "$sessions" ||
      fail "JSON list wrong"
    rm -rf "$library"
    "$cli" rounds list >"$dir/empty" 2>"$dir/stderr" || fail "empty list exit status $?"
    [[ ! -s $dir/empty ]] || fail "an empty library printed a table"
    grep -q 'no rounds' "$dir/stderr" || fail "no note for an empty library"
    ;;
  show)
    import_demo
    id=$(ids_with_holes 18)
    [[ -n $id ]] || fail "no 18-hole round"
    "$cli" rounds show "$id" >"$dir/card" || fail "show exit status $?"
    # The marks of play 1 from the CSV: CID, hole, s or p, longitude, latitude.
    first_play_csv | grep ',"[sp]","[0-9]*","[-0-9.]*","[-0-9.]*"$' | tr -d '"' | awk -F, '{print $3, $5, $8, $10, $11}' \
      >"$dir/marks"
    python3 - "$dir/marks" "$dir/card" <<'PY' || fail "scorecard differs from the CSV's marks"
import math, sys
marks = [line.split() for line in open(sys.argv[1])]
card = open(sys.argv[2]).read().splitlines()
first = marks[0][:2]
hole = [m for m in marks if m[:2] == first]
def metres(a, b):
    la1, lo1, la2, lo2 = map(math.radians, (float(a[4]), float(a[3]), float(b[4]), float(b[3])))
    h = math.sin((la2 - la1) / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin((lo2 - lo1) / 2) ** 2
    return 2 * 6371008.8 * math.asin(math.sqrt(h))
shots = [str(round(metres(a, b))) for a, b in zip(hole, hole[1:])] + ["-"]
expected = [first[1], str(len(hole)), str(sum(m[2] == "p" for m in hole))] + shots
assert card[2].split() == expected, (card[2], expected)
total = card[-1].split()
assert total == ["total", str(len(marks)), str(sum(m[2] == "p" for m in marks))], total
out, inn = card[-3].split(), card[-2].split()
assert out[0] == "out" and inn[0] == "in" and int(out[1]) + int(inn[1]) == len(marks), (out, inn)
PY
    ;;
  export)
    import_demo
    id=$(ids_with_holes 18)
    "$cli" rounds export "$id" --csv "$dir/round.csv" >"$dir/stdout" || fail "CSV export exit status $?"
    [[ $(cat "$dir/stdout") == "$dir/round.csv" ]] || fail "stdout does not name the written file"
    cmp <(first_play_csv) "$dir/round.csv" || fail "the round's CSV differs from play 1 of the import"
    "$cli" rounds export "$id" --gpx "$dir/round.gpx" >/dev/null || fail "GPX export exit status $?"
    "$cli" export --gpx "$dir/from.gpx" --from "$library/$id" >/dev/null || fail "export --from exit status $?"
    cmp "$dir/from.gpx" "$dir/round.gpx" || fail "the round's GPX differs from export --from its folder"
    "$cli" rounds export "$id" "$dir/none.csv" 2>/dev/null
    [[ $? -eq 2 ]] || fail "export without a format is no usage error"
    [[ ! -e $dir/none.csv ]] || fail "a file written without a format"
    ;;
  delete)
    import_demo
    id=$(ids_with_holes 9)
    "$cli" rounds delete "$id" </dev/null 2>/dev/null
    [[ $? -eq 2 ]] || fail "delete without --yes and without a terminal is no usage error"
    [[ -d $library/$id ]] || fail "deleted without --yes"
    # On a terminal the question is asked; "n" keeps the round.
    printf 'n\n' | script -qec "$cli rounds delete $id" /dev/null >"$dir/asked"
    grep -q "Delete round $id (.* [0-9-]*)? \[y/N\]" "$dir/asked" || fail "no question on the terminal"
    [[ -d $library/$id ]] || fail "deleted after the answer n"
    "$cli" rounds delete "$id" --yes || fail "delete exit status $?"
    [[ ! -e $library/$id ]] || fail "the round's folder is still there"
    if "$cli" rounds list | grep -q "^$id "; then fail "the deleted round is listed"; fi
    [[ -n $(ids_with_holes 18) ]] || fail "the other round went too"
    ;;
  unknown)
    import_demo
    unknown=2099-01-01-0000
    for args in "show $unknown" "export $unknown --csv $dir/x.csv" "delete $unknown --yes"; do
      read -ra words <<<"$args"
      "$cli" rounds "${words[@]}" 2>"$dir/stderr" >/dev/null
      [[ $? -eq 1 ]] || fail "rounds $args: exit status not 1"
      grep -qx "zomera-cli: error: rounds ${words[0]}: invalid file: no round $unknown (see zomera-cli rounds list)" \
        "$dir/stderr" || fail "rounds $args: not the unknown round line: $(cat "$dir/stderr")"
    done
    [[ ! -e $dir/x.csv ]] || fail "a file written for an unknown round"
    ;;
  migrate)
    # Old import archives as earlier versions kept them: the demo import's two plays in one archive, kept by two
    # imports, and a folder cut short before its import.json.
    import_demo
    legacy=$XDG_DATA_HOME/zomera/imports
    mkdir -p "$legacy/20231014_180000" "$legacy/20231021_180000" "$legacy/20231022_090000"
    ids=$("$cli" rounds list --json | python3 -c 'import json,sys; print(" ".join(r["id"] for r in json.load(sys.stdin)))')
    python3 - "$library" "$legacy/20231014_180000" $ids <<'PY' || fail "cannot make an old archive"
import json, shutil, sys
library, target, ids = sys.argv[1], sys.argv[2], sys.argv[3:]
index = None
for n, id in enumerate(ids, 1):
    round = json.load(open(f"{library}/{id}/import.json"))
    play = round["plays"][0]
    shutil.copy(f"{library}/{id}/{play['file']}", f"{target}/{play['file']}")
    index = index or {"modelIndex": round["modelIndex"], "payloadSize": round["payloadSize"], "plays": []}
    index["plays"].append(play)
json.dump(index, open(f"{target}/import.json", "w"))
PY
    cp "$legacy/20231014_180000/"* "$legacy/20231021_180000/"
    echo partial >"$legacy/20231022_090000/play1.bin"
    rm -rf "$library"
    "$cli" rounds list >"$dir/list" 2>"$dir/stderr" || fail "list exit status $?"
    count=$(echo $ids | wc -w)
    grep -qx "zomera-cli: copied $count rounds from 2 import archives in $legacy into the round library $library; the old folders are no longer needed" \
      "$dir/stderr" || fail "no migration note: $(cat "$dir/stderr")"
    [[ $(($(wc -l <"$dir/list") - 1)) -eq $count ]] || fail "not every old round listed once"
    [[ -f $legacy/20231014_180000/import.json && -f $legacy/20231022_090000/play1.bin ]] || fail "old folders removed"
    "$cli" rounds list >/dev/null 2>"$dir/again" || fail "second list exit status $?"
    [[ ! -s $dir/again ]] || fail "the note came twice: $(cat "$dir/again")"
    ;;
  *)
    fail "unknown case"
    ;;
esac
