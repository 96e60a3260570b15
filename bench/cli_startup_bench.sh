#!/usr/bin/env bash
# Start-up of zomera-cli: the CPU time (user + system, loading and relocating libraries included) of
# `zomera-cli --help` against `true`, run in turns so that a busy machine slows both alike, and the shared
# libraries it loads. Goal: --help <= 5 ms on a machine where true takes about 2 ms.
# Usage: bench/cli_startup_bench.sh [RUNS]   (default 400; needs zomera-cli built in build/ or $ZOMERA_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZOMERA_BUILD_DIR:-build}
runs=${1:-400}
cli=$build/src/cli/zomera-cli

echo "libraries loaded: $(ldd "$cli" | awk '$1 !~ /^linux-vdso/ {print $1}' | tr '\n' ' ')"
python3 - "$runs" "$cli" <<'PYTHON'
import os, statistics, sys

runs, cli = int(sys.argv[1]), sys.argv[2]
commands = {"zomera-cli --help": [cli, "--help"], "true": ["true"]}
actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
cpu = {name: [] for name in commands}
for turn in range(runs):
    for name in list(commands)[turn % 2:] + list(commands)[:turn % 2]:
        argv = commands[name]
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        if status != 0:
            sys.exit(f"cli_startup_bench: {' '.join(argv)} failed (status {status})")
        cpu[name].append((usage.ru_utime + usage.ru_stime) * 1000)
print(f"cli start-up bench: {runs} runs each, CPU time (user + system)")
for name, times in cpu.items():
    print(f"  {name:<18} median {statistics.median(times):5.2f} ms, fastest {min(times):5.2f} ms")
print("  goal: --help <= 5 ms where true takes about 2 ms")
PYTHON
