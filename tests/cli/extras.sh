#!/usr/bin/env bash
# zomera-cli export, clubs, plot, import --from and course list, checked with other readers: extras.sh CLI SOURCE_DIR CASE
# CASE: gpx (GPSBabel reads what the CSV holds), kml, svg, archive (the CSV from the archive equals the imported
# one), clubs, course-list.
set -u
cli=$1
source_dir=$2
case_name=$3
source "$(dirname "$0")/case_setup.sh"
export XDG_DATA_HOME=$dir/data
# The demo watch's first play as the CSV shows it, and its round, which import keeps as an archive folder.
"$cli" --demo import "$dir/all.csv" >/dev/null 2>&1 || fail "import failed"
awk '/^"SESSION2"/{exit} {print}' "$dir/all.csv" >"$dir/plays.csv"
archive=$(ls -d "$XDG_DATA_HOME"/zomera/rounds/2*/ | head -n 1)
[[ -f $archive/import.json ]] || fail "no round kept"
# GPS rows are the lines of 10 fields starting with a dashed date; mark rows the lines of 11 fields.
gps_row='^"[0-9]*-[0-9]*-[0-9]*","[0-9:]*","[-0-9.]*","[-0-9.]*","[0-9]*","[0-9]*","[0-9]*","[0-9]*","[0-9]*","[0-9]*"$'
mark_row=',"[sp]","[0-9]*","[-0-9.]*","[-0-9.]*"$'
gps_rows=$(grep -c "$gps_row" "$dir/plays.csv")
mark_rows=$(grep -c "$mark_row" "$dir/plays.csv")
[[ $gps_rows -gt 0 && $mark_rows -gt 0 ]] || fail "the demo CSV has no GPS or mark rows"

case $case_name in
  gpx)
    "$cli" --demo export --gpx "$dir/r.gpx" >/dev/null 2>&1 || fail "export exit status $?"
    # Every play of the watch, not only the first.
    gps_rows=$(grep -c "$gps_row" "$dir/all.csv")
    mark_rows=$(grep -c "$mark_row" "$dir/all.csv")
    gpsbabel -i gpx -f "$dir/r.gpx" -o unicsv -F "$dir/waypoints.csv" || fail "GPSBabel cannot read the waypoints"
    gpsbabel -t -i gpx -f "$dir/r.gpx" -o unicsv -F "$dir/track.csv" || fail "GPSBabel cannot read the tracks"
    # unicsv: a header line, then one line per point.
    [[ $(($(wc -l <"$dir/track.csv") - 1)) -eq $gps_rows ]] || fail "track points differ from the CSV's GPS rows"
    [[ $(($(wc -l <"$dir/waypoints.csv") - 1)) -eq $mark_rows ]] || fail "waypoints differ from the CSV's marks"
    # The first coordinates: unicsv gives No,Latitude,Longitude,...; the CSV lon before lat.
    first_csv=$(grep -m 1 '^"[0-9]*-[0-9]*-[0-9]*","[0-9:]*",' "$dir/all.csv" | cut -d, -f3,4 | tr -d '"')
    first_gpx=$(sed -n 2p "$dir/track.csv" | awk -F, '{print $3 "," $2}')
    [[ $first_csv == "$first_gpx" ]] || fail "first track point $first_gpx, the CSV has $first_csv"
    first_mark=$(grep -m 1 ',"[sp]","[0-9]*","[-0-9.]*","[-0-9.]*"$' "$dir/all.csv" | awk -F, '{print $10 "," $11}' | tr -d '"')
    first_wpt=$(sed -n 2p "$dir/waypoints.csv" | awk -F, '{print $3 "," $2}')
    [[ $first_mark == "$first_wpt" ]] || fail "first waypoint $first_wpt, the CSV has $first_mark"
    ;;
  kml)
    "$cli" export --kml "$dir/r.kml" --from "$archive" >/dev/null || fail "export exit status $?"
    python3 - "$dir/r.kml" "$mark_rows" <<'PY' || fail "KML placemarks wrong"
import sys, xml.etree.ElementTree as ET
ns = {"k": "http://www.opengis.net/kml/2.2"}
root = ET.parse(sys.argv[1]).getroot()
points = root.findall(".//k:Placemark/k:Point", ns)
lines = root.findall(".//k:Placemark/k:LineString", ns)
assert len(points) == int(sys.argv[2]), (len(points), sys.argv[2])
assert len(lines) > 0 and all(len(l.find("k:coordinates", ns).text.split()) >= 2 for l in lines)
assert not root.findall(".//k:TimeStamp", ns) and not root.findall(".//k:when", ns)
PY
    ;;
  svg)
    "$cli" plot --from "$archive" --svg "$dir/r.svg" >/dev/null || fail "plot exit status $?"
    # Holes of the first play: distinct course id and hole pairs of its GPS rows.
    holes=$(awk '/^"SESSION2"/{exit} /^"[0-9]*-[0-9]*-[0-9]*","[0-9:]*","[-0-9.]*"/' "$dir/plays.csv" | cut -d, -f9,10 | sort -u | wc -l)
    python3 - "$dir/r.svg" "$holes" <<'PY' || fail "SVG not one path per hole"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
paths = root.findall(".//{http://www.w3.org/2000/svg}path")
assert len(paths) == int(sys.argv[2]), (len(paths), sys.argv[2])
PY
    "$cli" plot --from "$archive" --play 9 --svg "$dir/none.svg" 2>/dev/null
    [[ $? -eq 1 ]] || fail "a play that is not there is no failure"
    ;;
  archive)
    "$cli" import "$dir/again.csv" --from "$archive" >/dev/null || fail "import --from exit status $?"
    cmp "$dir/plays.csv" "$dir/again.csv" || fail "the CSV from the archive differs"
    : >"$archive/play1.bin"
    "$cli" import "$dir/short.csv" --from "$archive" 2>"$dir/stderr"
    [[ $? -eq 1 ]] || fail "a short archive file is no failure"
    grep -q 'play1.bin' "$dir/stderr" || fail "stderr does not name the short file"
    ;;
  clubs)
    "$cli" --demo clubs >"$dir/table" 2>/dev/null || fail "clubs exit status $?"
    # The demo practice session: 12 clubs, 9 shots with club 1 and 3 with club 2 (too few for a peak).
    [[ $(sed -n 1p "$dir/table" | tr -s ' ') == "club shots mean median sd peak head ball smash" ]] || fail "no table header"
    [[ $(sed -n 2p "$dir/table" | tr -s ' ') == " yd yd yd yd m/s m/s" ]] || fail "no units line"
    [[ $(wc -l <"$dir/table") -eq 14 ]] || fail "not one row per club"
    awk '$1 == 1 && $2 == 9 {found = 1} END {exit !found}' "$dir/table" || fail "club 1 row wrong"
    awk '$1 == 2 && $2 == 3 && $6 == "-" {found = 1} END {exit !found}' "$dir/table" || fail "club 2 has a peak"
    # The swing records the import kept once in the round library give the same table without the watch.
    "$cli" clubs --from "$XDG_DATA_HOME"/zomera/rounds/swing-records/*/ >"$dir/kept" || fail "clubs --from exit status $?"
    cmp "$dir/table" "$dir/kept" || fail "the kept swing records give another table"
    ;;
  course-list)
    "$cli" course list "$source_dir/samples/course-demo.dat" >"$dir/list" || fail "course list exit status $?"
    for name in 北海道リンクス倶楽部 東京ベイサイドゴルフ 富士山カントリー倶楽部 琵琶湖ゴルフクラブ 阿蘇高原コース "Demo Links 50"; do
      grep -q "$name" "$dir/list" || fail "$name missing"
    done
    [[ $(wc -l <"$dir/list") -eq 6 ]] || fail "not one line per course"
    "$cli" course list --json "$source_dir/samples/course-demo.dat" | python3 -c \
      'import json,sys; c=json.load(sys.stdin); assert [x["courseId"] for x in c][:2]==[101,1302] and c[0]["name"]=="北海道リンクス倶楽部"' \
      || fail "JSON list wrong"
    head -c 300 "$source_dir/samples/course-demo.dat" >"$dir/cut.dat"
    "$cli" course list "$dir/cut.dat" 2>"$dir/stderr"
    [[ $? -eq 1 ]] || fail "a cut file is no failure"
    [[ $(wc -l <"$dir/stderr") -eq 1 ]] || fail "not one line on stderr"
    grep -q "^zomera-cli: error: course list: invalid file: $dir/cut.dat: " "$dir/stderr" || fail "not the invalid file line"
    ;;
  *)
    fail "unknown case"
    ;;
esac
