#!/usr/bin/env bash
# Download time at every line rate: the sample application to the simulator, paced like a real
# line, with a 1.5 s erase and 2 ms of programming per block. For each rate prints the wall time
# of pyxalis-flash (median and best of RUNS), the ideal time (every byte both ways at the rate,
# plus the panel's erase and block times), their ratio (ideal / time) and the frames the
# simulator saw sent again. The last column is the machine's one-minute load average after the
# run: on a shared machine other work delays every exchange, so read the figures with it.
# Usage: bench/bench-line-rates.sh BIN_DIR [RUNS] [drop|keep]
set -euo pipefail

bin=${1:?usage: bench-line-rates.sh BIN_DIR [RUNS] [drop|keep]}
runs=${2:-3}
mode=${3:-drop}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/lib/panel-sim.sh
. "$root/bench/lib/panel-sim.sh"
at_exit rm -rf "$work"

app="$root/examples/sample-app.hex"
erase_ms=1500
block_ms=2
blocks=$("$bin/pyxalis-flash" blocks "$app" | wc -l)

# Bytes on the wire, 10 bits each: wake-up and its answer, preloader, loader, the two ready
# bytes, per block a 262-byte write frame and an 8-byte verify frame with their one-byte
# answers, and the 3-byte reset frame with its answer.
wire_bytes=$((2 + 32 + 1536 + 2 + blocks * (263 + 9) + 4))

echo "Line-rate benchmark: $(basename "$app") ($blocks blocks, $wire_bytes bytes on the wire)," \
    "${erase_ms} ms erase, ${block_ms} ms per block, simulator --while-erasing $mode, $runs runs"
printf "%-7s %4s %9s %9s %7s %7s %9s %6s\n" rate run "time s" "ideal s" ratio resent "erase rx" load
# The rates take turns, so that a burst of other work on the machine does not fall on one rate
# alone.
for run in $(seq 1 "$runs"); do
    for rate in 9600 19200 38400 57600 115200; do
        ideal=$(awk -v b=$wire_bytes -v r=$rate -v e=$erase_ms -v n="$blocks" -v w=$block_ms \
            'BEGIN { printf "%.3f", b * 10 / r + (e + n * w) / 1000 }')
        start_panel_sim "$bin" "$work/sim.log" --baud $rate --erase-ms $erase_ms \
            --block-ms $block_ms --while-erasing "$mode"
        start=$(date +%s.%N)
        XDG_CONFIG_HOME="$work/config" "$bin/pyxalis-flash" download "$app" --port "$sim_device" \
            --baud $rate --loaders "$root/examples" --reset --quiet >"$work/out" || true
        end=$(date +%s.%N)
        wait_panel_sim || true
        if [ "$(tail -n1 "$work/out")" != "Download complete" ]; then
            echo "$rate bit/s, run $run failed: $(tail -n1 "$work/out")"
            cat "$work/sim.log"
            exit 1
        fi
        # "session ended (...): 1 wake-ups, 127 frames, 0 retransmissions, ..., N bytes arrived
        # while erasing"
        ended=$(grep "session ended" "$work/sim.log")
        resent=$(sed -E 's/.* ([0-9]+) retransmissions.*/\1/' <<<"$ended")
        erasing=$(sed -E 's/.* ([0-9]+) bytes arrived while erasing.*/\1/' <<<"$ended")
        load=$(cut -d' ' -f1 /proc/loadavg)
        awk -v r=$rate -v n="$run" -v s="$start" -v e="$end" -v i="$ideal" -v x="$resent" \
            -v b="$erasing" -v l="$load" 'BEGIN { t = e - s;
            printf "%-7s %4s %9.3f %9.3f %7.3f %7d %9d %6s\n", r, n, t, i, i / t, x, b, l }' |
            tee -a "$work/rows"
    done
done

echo
echo "Summary (time: median of $runs runs; ratio = ideal / time)"
printf "%-7s %9s %9s %9s %7s %7s %7s\n" rate "time s" "best s" "ideal s" ratio best resent
for rate in 9600 19200 38400 57600 115200; do
    awk -v r=$rate '$1 == r { t[++n] = $3; i = $4; if ($6 > x) x = $6 }
        END {
            for (a = 1; a <= n; ++a) for (b = a + 1; b <= n; ++b) if (t[b] < t[a]) { s = t[a]; t[a] = t[b]; t[b] = s }
            m = t[int((n + 1) / 2)]
            printf "%-7s %9.3f %9.3f %9.3f %7.3f %7.3f %7d\n", r, m, t[1], i, i / m, i / t[1], x
        }' "$work/rows"
done
echo "targets: ratio >= 0.97 at every rate, nothing resent"
