#!/usr/bin/env bash
# Fuzzes with libFuzzer, ASan and UBSan for SECONDS seconds (default 600) per target, one target
# after the other: the Intel HEX reader, then the download engine against a scripted panel.
#   fuzz/run-fuzz.sh [SECONDS [hexfile | engine]]     (a target named: that one only)
# Builds in build-fuzz/ with clang++, independent of the main CMake build. New inputs collect in
# build-fuzz/corpus (reader) and build-fuzz/corpus-engine; the seeds in fuzz/corpus and
# fuzz/corpus-engine are only read. A finding stops the run and leaves its input as
# build-fuzz/crash-* (exit status non-zero); each target's log is build-fuzz/<target>.log.
set -euo pipefail

seconds=${1:-600}
only=${2:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus" "$out/corpus-engine"

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -Wall -Wextra -Wpedantic -Wconversion -Wold-style-cast -Werror -I "$root")

clang++ "${flags[@]}" "$root"/hexfile/*.cpp "$root/fuzz/HexFileFuzzer.cpp" -o "$out/fuzz-hexfile"

# The engine links the scripted link of fuzz/LinkStandIn.cpp in place of link/CSerial.cpp. Qt's
# headers come in as system headers; Qt requires position-independent code.
read -r -a qt <<<"$(pkg-config --cflags-only-I Qt6Core Qt6SerialPort | sed 's/-I/-isystem /g')"
clang++ "${flags[@]}" -fPIC "${qt[@]}" -DPYXALIS_EXAMPLES="\"$root/examples\"" \
    "$root"/hexfile/*.cpp "$root"/checkvalues/*.cpp "$root"/engine/*.cpp \
    "$root/tests/support/HexText.cpp" \
    "$root"/fuzz/{PanelScript,LinkStandIn,FuzzImage,FrameTraffic,DownloadOracle,Violation}.cpp \
    "$root/fuzz/EngineFuzzer.cpp" $(pkg-config --libs Qt6Core Qt6SerialPort) -o "$out/fuzz-engine"

cd "$out"
run() {
    local target=$1 dict=$2 corpus=$3 seeds=$4 max_len=$5
    [ -z "$only" ] || [ "$target" = "fuzz-$only" ] || return 0
    echo "== $target: $seconds s"
    "$out/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -dict="$dict" -artifact_prefix="$out/" \
        "$corpus" "$seeds" 2>&1 | tee "$out/$target.log"
}
run fuzz-hexfile "$root/fuzz/hex.dict" "$out/corpus" "$root/fuzz/corpus" 8192
run fuzz-engine "$root/fuzz/engine.dict" "$out/corpus-engine" "$root/fuzz/corpus-engine" 512
