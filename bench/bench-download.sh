#!/usr/bin/env bash
# Download throughput: a 256-block image at 115200 bit/s to the simulator, paced like a real line,
# with 2 ms of programming time per block. Prints the ideal time (bytes on the wire plus the
# panel's own time), the measured wall time of pyxalis-flash, the efficiency (ideal / measured)
# and the processor time of pyxalis-flash as a share of the wall time.
# Usage: bench/bench-download.sh BIN_DIR [RUNS]
set -euo pipefail

bin=${1:?usage: bench-download.sh BIN_DIR [RUNS]}
runs=${2:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/lib/panel-sim.sh
. "$root/bench/lib/panel-sim.sh"
at_exit rm -rf "$work"

baud=115200
block_ms=2
erase_ms=200
blocks=256

head -c $((blocks * 256)) /dev/urandom >"$work/app.bin"
srec_cat "$work/app.bin" -binary -offset 0x20000 -o "$work/app.hex" -intel -output_block_size=32

# Bytes on the wire, 10 bits each: wake-up and its answer, preloader, loader, two ready bytes,
# per block a 262-byte write frame and its answer, a 8-byte verify frame and its answer, and the
# 3-byte reset frame with its answer.
wire_bytes=$((2 + 32 + 1536 + 2 + blocks * (263 + 9) + 4))
ideal=$(awk -v b=$wire_bytes -v baud=$baud -v e=$erase_ms -v n=$blocks -v w=$block_ms \
    'BEGIN { printf "%.3f", b * 10 / baud + (e + n * w) / 1000 }')

echo "Download benchmark: $blocks blocks at $baud bit/s, ${block_ms} ms per block, ${erase_ms} ms erase"
echo "ideal time (wire + panel): ${ideal} s"
printf "%-4s %10s %10s %10s %8s\n" run "wall s" "cpu s" efficiency "cpu %"
for run in $(seq 1 "$runs"); do
    start_panel_sim "$bin" "$work/sim.log" --baud $baud --block-ms $block_ms --erase-ms $erase_ms
    TIMEFORMAT='%R %U %S'
    times=$({ time XDG_CONFIG_HOME="$work/config" "$bin/pyxalis-flash" download "$work/app.hex" \
        --port "$sim_device" --baud $baud --loaders "$root/examples" --reset --quiet \
        >"$work/out" ; } 2>&1)
    wait_panel_sim || true
    if [ "$(tail -n1 "$work/out")" != "Download complete" ]; then
        echo "run $run failed: $(tail -n1 "$work/out")"
        cat "$work/sim.log"
        exit 1
    fi
    read -r wall user sys <<<"$times"
    awk -v r=$run -v w="$wall" -v u="$user" -v s="$sys" -v i="$ideal" \
        'BEGIN { printf "%-4s %10.3f %10.3f %10.3f %7.2f%%\n", r, w, u + s, i / w, 100 * (u + s) / w }' |
        tee -a "$work/rows"
done
median() { sort -n | awk '{ v[NR] = $1 + 0 } END { print v[int((NR + 1) / 2)] }'; }
printf "efficiency: median %s, best %s; cpu: median %s%%\n" \
    "$(awk '{ print $4 }' "$work/rows" | median)" "$(awk '{ print $4 }' "$work/rows" | sort -n | tail -n1)" \
    "$(awk '{ print $5 + 0 }' "$work/rows" | median)"
echo "targets: efficiency >= 0.98, cpu <= 2 %"
