#!/usr/bin/env bash
# Course build as whole processes: `zomera-cli course build` on the generated large course data file (about
# 9.6 MiB, an image at the 8 MiB limit) against `openssl enc -rc4` over the same bytes and `cp` of the file. The
# three run in turns, in a rotating order, so that a busy machine slows them alike; each ratio is the median of
# the ratios within a turn. Prints the medians of wall time and of CPU time (user + system, start-up included),
# the ratios and the peak resident memory of the build (taken by GNU time: a process started from Python would
# count Python's own memory in its peak).
# Goals: build CPU <= 0.5 x openssl RC4 CPU, build <= 0.6 x openssl RC4 and <= 2 x cp in wall time, peak memory
# <= 48 MiB.
# Usage: bench/course_build_bench.sh [TURNS]   (default 41; needs zomera-cli and zomera-samples built in build/
# or $ZOMERA_BUILD_DIR; openssl, whose RC4 lives in its legacy provider on Debian 12; GNU time)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZOMERA_BUILD_DIR:-build}
turns=${1:-41}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/src/core/sim/zomera-samples" --large "$work/large.dat" >/dev/null
python3 - "$turns" "$work" "$build/src/cli/zomera-cli" <<'PYTHON'
import os, statistics, subprocess, sys, time

turns, work, cli = int(sys.argv[1]), sys.argv[2], sys.argv[3]
source = os.path.join(work, "large.dat")
commands = {
    "build": [cli, "course", "build", source, "-o", os.path.join(work, "large.img")],
    "openssl": ["openssl", "enc", "-rc4", "-provider", "legacy", "-provider", "default",
                "-K", "4b4f4252555a33390102030405060708", "-in", source, "-out", os.path.join(work, "large.rc4")],
    "cp": ["cp", source, os.path.join(work, "large.copy")],
}

def run(argv):
    """Wall time and CPU time (user + system) in seconds of one process; stdout is discarded."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"course_build_bench: {' '.join(argv)} failed (status {status})")
    return elapsed, usage.ru_utime + usage.ru_stime

def peak_kib(argv):
    """Peak resident memory of one process in KiB, as GNU time reports it on its last line of stderr."""
    done = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True, check=True)
    return int(done.stderr.strip().splitlines()[-1])

names = list(commands)
for name in names:  # warm the page cache and create the outputs, so every timed run overwrites a file
    run(commands[name])
times = {name: [] for name in names}
cpu = {name: [] for name in names}
for turn in range(turns):
    for name in names[turn % 3:] + names[:turn % 3]:
        wall, used = run(commands[name])
        times[name].append(wall)
        cpu[name].append(used)
peak = max(peak_kib(commands["build"]) for _ in range(3))

def ratio(other, of=times):
    return statistics.median(b / o for b, o in zip(of["build"], of[other]))

mib = 1 << 20
print(f"course build bench: {turns} turns, file {os.path.getsize(source) / mib:.2f} MiB, "
      f"image {os.path.getsize(commands['build'][5]) / mib:.2f} MiB")
for name, label in (("build", "zomera-cli course build"), ("openssl", "openssl enc -rc4"), ("cp", "cp")):
    print(f"  {label:<24} median {statistics.median(times[name]) * 1000:6.1f} ms, "
          f"CPU {statistics.median(cpu[name]) * 1000:6.1f} ms")
print(f"  build / openssl rc4 CPU  {ratio('openssl', cpu):.2f}   (goal <= 0.5)")
print(f"  build / openssl rc4      {ratio('openssl'):.2f}   (goal <= 0.6)")
print(f"  build / cp               {ratio('cp'):.2f}   (goal <= 2)")
print(f"  peak memory of the build {peak / 1024:.1f} MiB (goal <= 48 MiB)")
PYTHON
