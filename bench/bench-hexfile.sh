#!/usr/bin/env bash
# Times the Intel HEX reader, `pyxalis-flash check`, against objcopy reading the same file, on a
# random 16 MiB image in 32-byte records: once in address order and once shuffled. Prints wall
# times (best of 3), the ratios with their targets, and the reader's peak memory.
#   bench/bench-hexfile.sh BIN_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BIN_DIR" >&2
    exit 2
fi
flash="$1/pyxalis-flash"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ -x "$flash" ] || { echo "no $flash: build first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "no /usr/bin/time: install the package time" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -O2 -o "$work/make-hex-image" "$root/bench/make-hex-image.cpp"
"$work/make-hex-image" "$work/sorted.hex" "$work/shuffled.hex" 16 1

# Both files must be read without complaint, or the times mean nothing.
"$flash" check "$work/sorted.hex" "$work/shuffled.hex"

# Best wall time of three runs, in seconds.
best_of_3() {
    local best="" start end t
    for _ in 1 2 3; do
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        t=$((end - start))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# Peak resident memory in MiB.
peak_mib() {
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v max="$2" 'BEGIN { print (v <= max ? "met" : "MISSED") }'; }

sorted_ours=$(best_of_3 "$flash" check "$work/sorted.hex")
sorted_objcopy=$(best_of_3 objcopy -I ihex -O binary "$work/sorted.hex" "$work/out.bin")
shuffled_ours=$(best_of_3 "$flash" check "$work/shuffled.hex")
shuffled_objcopy=$(best_of_3 objcopy -I ihex -O binary "$work/shuffled.hex" "$work/out.bin")
sorted_peak=$(peak_mib "$flash" check "$work/sorted.hex")
shuffled_peak=$(peak_mib "$flash" check "$work/shuffled.hex")

vs_objcopy=$(ratio "$sorted_ours" "$sorted_objcopy")
vs_sorted=$(ratio "$shuffled_ours" "$sorted_ours")

echo "Intel HEX reader: 16 MiB random image, 32-byte records"
printf '  %-10s %9s %9s  %s\n' "file" "size MB" "check s" "objcopy s"
printf '  %-10s %9s %9s  %s\n' sorted "$(du -m "$work/sorted.hex" | cut -f1)" "$sorted_ours" \
    "$sorted_objcopy"
printf '  %-10s %9s %9s  %s\n' shuffled "$(du -m "$work/shuffled.hex" | cut -f1)" \
    "$shuffled_ours" "$shuffled_objcopy"
echo "  check / objcopy, sorted:   $vs_objcopy (target <= 0.80: $(verdict "$vs_objcopy" 0.80))"
echo "  shuffled / sorted, check:  $vs_sorted (target <= 2.00: $(verdict "$vs_sorted" 2.00))"
echo "  peak memory of check:      sorted $sorted_peak MiB, shuffled $shuffled_peak MiB" \
    "(target <= 48: $(verdict "$shuffled_peak" 48) / $(verdict "$sorted_peak" 48))"
