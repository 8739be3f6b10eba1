#!/usr/bin/env bash
# The GUI's download beside pyxalis-flash: the 256-block image of bench-download.sh at 115200
# bit/s to the paced simulator (2 ms per block, 200 ms erase), RUNS times each, in turns, each
# against a fresh simulator. The GUI is the real main window with its download module on Qt's
# offscreen platform, driven by tests/ui/bench/GuiDownloadBench.cpp, which presses Open COM
# port and Download. Prints the GUI's download time (Open COM port pressed to Download
# returned) and pyxalis-flash's wall time with their ratio, the GUI's processor time as a share
# of its download time with the animation playing, and the animation's frame intervals in the
# erase wait (pooled over the runs and one more GUI download with a 3000 ms erase) against the
# clip's nominal interval, and for comparison the same dialog's intervals with no download
# running. The last column is the GUI's start: from main() to the press of Open COM port.
# Usage: bench/bench-gui.sh BIN_DIR [RUNS]   (BIN_DIR: build/bin of a build folder)
# On a machine busy with other work, `chrt -f 1 bench/bench-gui.sh ...` (as root) runs the
# simulator and both programs ahead of it, which keeps the figures near a quiet machine's.
set -euo pipefail

bin=${1:?usage: bench-gui.sh BIN_DIR [RUNS]}
runs=${2:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
driver="$bin/../tests/ui/bench/program/bench_gui_download"
[ -x "$driver" ] || { echo "no $driver: build first" >&2; exit 2; }
work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/lib/panel-sim.sh
. "$root/bench/lib/panel-sim.sh"
at_exit rm -rf "$work"

baud=115200
block_ms=2
erase_ms=200
long_erase_ms=3000
blocks=256

head -c $((blocks * 256)) /dev/urandom >"$work/app.bin"
srec_cat "$work/app.bin" -binary -offset 0x20000 -o "$work/app.hex" -intel -output_block_size=32

# start_panel ERASE_MS: starts a simulator for one download; sets sim_pid and sim_device.
start_panel() {
    start_panel_sim "$bin" "$work/sim.log" --baud $baud --block-ms $block_ms --erase-ms "$1"
}

# Time the virtual machine's processors were taken away (steal), in ms, both added up.
steal_ms() { awk -v hz="$(getconf CLK_TCK)" '$1 == "cpu" { print int($9 * 1000 / hz) }' /proc/stat; }
steal=0

# gui_run ERASE_MS: one GUI download; its report in $work/gui.out.
gui_run() {
    start_panel "$1"
    local before
    before=$(steal_ms)
    if ! "$driver" "$work/app.hex" "$sim_device" >"$work/gui.out" 2>"$work/gui.err"; then
        echo "GUI download failed:"
        cat "$work/gui.err" "$work/sim.log"
        exit 1
    fi
    steal=$((steal + $(steal_ms) - before))
    wait_panel_sim || true
    grep '^erase' "$work/gui.out" | tr ' ' '\n' | sed 1d >>"$work/erase"
    grep '^transfer' "$work/gui.out" | tr ' ' '\n' | sed 1d >>"$work/transfer"
    grep '^idle' "$work/gui.out" | tr ' ' '\n' | sed 1d >>"$work/idle"
}

field() { awk -v k="$1" '$1 == k { print $2 }' "$work/gui.out"; }

echo "GUI download benchmark: $blocks blocks at $baud bit/s, ${block_ms} ms per block," \
    "${erase_ms} ms erase; GUI on the offscreen platform"
printf "%-4s %8s %8s %7s %8s %10s\n" run "cli s" "gui s" "gui/cli" "gui cpu" "gui start"
: >"$work/erase"
: >"$work/transfer"
: >"$work/idle"
for run in $(seq 1 "$runs"); do
    start_panel $erase_ms
    start=$(date +%s%N)
    XDG_CONFIG_HOME="$work/config" "$bin/pyxalis-flash" download "$work/app.hex" \
        --port "$sim_device" --baud $baud --loaders "$root/examples" --reset --quiet \
        >"$work/cli.out"
    end=$(date +%s%N)
    wait_panel_sim || true
    if [ "$(tail -n1 "$work/cli.out")" != "Download complete" ]; then
        echo "pyxalis-flash failed: $(tail -n1 "$work/cli.out")"
        cat "$work/sim.log"
        exit 1
    fi
    cli=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')

    gui_run $erase_ms
    awk -v r="$run" -v c="$cli" -v g="$(field wall)" -v u="$(field cpu)" -v p="$(field process)" \
        'BEGIN { printf "%-4s %8.3f %8.3f %7.3f %7.2f%% %9.3fs\n", r, c, g, g / c, 100 * u / g, p - g }' |
        tee -a "$work/rows"
done
nominal=$(field nominal)
gui_run $long_erase_ms

median() { sort -n | awk '{ v[NR] = $1 + 0 } END { print v[int((NR + 1) / 2)] }'; }
cli_median=$(awk '{ print $2 }' "$work/rows" | median)
gui_median=$(awk '{ print $3 }' "$work/rows" | median)
cpu_median=$(awk '{ print $5 + 0 }' "$work/rows" | median)
ratio=$(awk -v g="$gui_median" -v c="$cli_median" 'BEGIN { printf "%.3f", g / c }')
verdict() { awk -v v="$1" -v max="$2" 'BEGIN { print (v <= max ? "met" : "MISSED") }'; }

echo "medians: pyxalis-flash $cli_median s, GUI $gui_median s; GUI / pyxalis-flash $ratio" \
    "(target <= 1.02: $(verdict "$ratio" 1.02))"
whole_median=$(awk '{ print $3 + $6 }' "$work/rows" | median)
echo "GUI from main() to Download's return: median $whole_median s; / pyxalis-flash" \
    "$(awk -v g="$whole_median" -v c="$cli_median" 'BEGIN { printf "%.3f", g / c }')"
echo "GUI processor time / download time: median ${cpu_median}% (target <= 5 %:" \
    "$(verdict "$cpu_median" 5))"
# intervals NAME FILE: median and worst (farthest from the nominal interval, either way).
intervals() {
    sort -n "$2" | awk -v n="$nominal" -v name="$1" '
        { v[NR] = $1 + 0; d = ($1 > n ? $1 - n : n - $1); if (d >= worst_d) { worst_d = d; worst = $1 } }
        END {
            med = v[int((NR + 1) / 2)]
            dm = 100 * (med - n) / n; dw = 100 * (worst - n) / n
            printf "  %s (%d intervals): median %.1f ms (%+.1f%%), worst %.1f ms (%+.1f%%)\n", name, NR, med, dm, worst, dw
            printf "%s\n", (dm <= 20 && dm >= -20 && dw <= 20 && dw >= -20) ? "met" : "MISSED" > "/dev/stderr"
        }' 2>"$work/verdict"
}
echo "animation frame intervals, nominal $nominal ms:"
intervals "erase wait, $runs runs and one with ${long_erase_ms} ms erase" "$work/erase"
echo "  target for the erase wait: median and worst within 20 % of nominal: $(cat "$work/verdict")"
intervals "rest of the download, for comparison" "$work/transfer"
intervals "the dialog alone for 2 s before each download: the platform's timers" "$work/idle"
echo "processor time the virtual machine lost (steal) during the GUI runs: $steal ms"
