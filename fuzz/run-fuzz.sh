#!/usr/bin/env bash
# Fuzzes the Intel HEX reader for SECONDS seconds (default 600) with libFuzzer, ASan and UBSan.
#   fuzz/run-fuzz.sh [SECONDS]
# Builds in build-fuzz/ with clang++, independent of the main CMake build. New inputs collect in
# build-fuzz/corpus; the seeds in fuzz/corpus are only read. A finding stops the run and leaves
# its input as build-fuzz/crash-* (exit status non-zero).
set -euo pipefail

seconds=${1:-600}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus"

clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I "$root" "$root"/hexfile/*.cpp "$root/fuzz/HexFileFuzzer.cpp" \
    -o "$out/fuzz-hexfile"

cd "$out"
"$out/fuzz-hexfile" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$root/fuzz/hex.dict" -artifact_prefix="$out/" \
    "$out/corpus" "$root/fuzz/corpus" 2>&1 | tee "$out/fuzz.log"
