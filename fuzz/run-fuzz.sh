#!/usr/bin/env bash
# Fuzzes with libFuzzer, ASan and UBSan for SECONDS seconds (default 600) per target, one target
# after the other: the Intel HEX reader, then the download engine against a scripted panel.
#   fuzz/run-fuzz.sh [SECONDS [hexfile | engine]]     (a target named: that one only)
# Builds the targets of fuzz/CMakeLists.txt in build-fuzz/, a build folder of its own, with
# clang++, libFuzzer and the sanitizers (PYXALIS_LIBFUZZER, PYXALIS_SANITIZE). New inputs collect
# in build-fuzz/corpus (reader) and build-fuzz/corpus-engine; the seeds in fuzz/corpus and
# fuzz/corpus-engine are only read. A finding stops the run and leaves its input as
# build-fuzz/crash-* (exit status non-zero); each target's log is build-fuzz/<target>.log.
set -euo pipefail

seconds=${1:-600}
only=${2:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus" "$out/corpus-engine"

if [ ! -f "$out/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DPYXALIS_LIBFUZZER=ON -DPYXALIS_SANITIZE=ON
fi
cmake --build "$out" -j "${JOBS:-2}" --target fuzz-hexfile fuzz-engine

cd "$out"
run() {
    local target=$1 dict=$2 corpus=$3 seeds=$4 max_len=$5
    [ -z "$only" ] || [ "$target" = "fuzz-$only" ] || return 0
    echo "== $target: $seconds s"
    "$out/bin/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -dict="$dict" -artifact_prefix="$out/" \
        "$corpus" "$seeds" 2>&1 | tee "$out/$target.log"
}
run fuzz-hexfile "$root/fuzz/hex.dict" "$out/corpus" "$root/fuzz/corpus" 8192
run fuzz-engine "$root/fuzz/engine.dict" "$out/corpus-engine" "$root/fuzz/corpus-engine" 512
