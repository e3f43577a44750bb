#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target]   (default 60)
# Every input in fuzz/regressions/<target>/ is replayed first; a crash or a
# hang found is kept by libFuzzer as crash-*/timeout-* in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
source scripts/setup.sh
quorbit_install_packages
CC=clang CXX=clang++ quorbit_build build-fuzz -DQUORBIT_FUZZ=ON
mkdir -p build-fuzz/artifacts
export ASAN_OPTIONS=detect_leaks=0
status=0
for exe in build-fuzz/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] || continue
    name=$(basename "$exe")
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    [ -d "fuzz/seeds/$name" ] && cp -n fuzz/seeds/$name/* "$corpus/" 2>/dev/null || true
    if [ -d "fuzz/regressions/$name" ] && [ -n "$(ls -A fuzz/regressions/$name)" ]; then
        "$exe" fuzz/regressions/$name/* >/dev/null 2>&1 || { echo "$name: a kept regression input fails again"; status=1; }
    fi
    out=$("$exe" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
            -artifact_prefix=build-fuzz/artifacts/"$name"- "$corpus" 2>&1) || { echo "$out" | tail -20; status=1; }
    runs=$(echo "$out" | grep -Eo 'Done [0-9]+ runs' | tail -1 | grep -Eo '[0-9]+' || echo 0)
    echo "fuzz $name: $runs executions in ${seconds}s"
done
exit $status
