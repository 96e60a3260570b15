#!/bin/sh
# Writes a simulated watch's content folder with two GPS logs (plays) and one G-sensor log: make_log_content.sh DIR
# Log 1 is stamped 2017-04-05 10:20:30 (word 214476062), log 2 2018-06-07 08:09:10 (word 290226762); each GPS log
# has one no-fix record after its leading record. The G-sensor log has a head only.
set -e
dir=$1
mkdir -p "$dir"
gps_log() {  # $1: the time word's four bytes, little-endian, as octal escapes
  head -c 16 /dev/zero
  printf "$1"
  head -c 8 /dev/zero
  printf '\100\000\000\000'
  head -c 16 /dev/zero
}
gps_log '\036\245\310\014' > "$dir/gps1.bin"
gps_log '\112\202\114\021' > "$dir/gps2.bin"
{ head -c 4 /dev/zero; printf '\036\245\310\014'; head -c 24 /dev/zero; } > "$dir/acc1.bin"
cat > "$dir/device.json" <<JSON
{"model_index": 2,
 "plays": [{"file": "gps1.bin", "time": 214476062}, {"file": "gps2.bin", "time": 290226762}],
 "acc_logs": [{"file": "acc1.bin", "time": 214476062}]}
JSON
