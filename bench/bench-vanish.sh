#!/usr/bin/env bash
# A device that vanishes mid-download: the simulator is killed, as a USB adapter pulled out, so
# its end of the pseudo-terminal closes. For each stage prints how long pyxalis-flash took to end
# after the kill (target: about a second; the protocol's own waits would take 5.5 to 7.9 s), the
# processor time it used in all (a waiting link must not spin), its exit status (must be 1) and
# its message and the reason it gives.
# Usage: bench/bench-vanish.sh BIN_DIR
set -euo pipefail

bin=${1:?usage: bench-vanish.sh BIN_DIR}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/lib/panel-sim.sh
. "$root/bench/lib/panel-sim.sh"
flash=
# pyxalis-flash, if the script ends while it runs.
stop_flash() { [ -z "$flash" ] || kill -9 "$flash" 2>/dev/null || true; }
at_exit stop_flash
at_exit rm -rf "$work"

# stage | the progress line after which the device goes | seconds after it | simulator options
cases=(
    "wake answer|Transmitting preloader|0.01|--no-wake"
    "loader|Transmitting application loader|0.05|--baud 115200"
    "erase wait|Erasing flash memory|0.5|--erase-ms 1500"
    "frame reply|Transmitting application|0.3|--erase-ms 100 --silent 2"
    "mid-application|Transmitting application|0.3|--erase-ms 100 --block-ms 100"
    "verification|Verifying application|0.3|--erase-ms 100 --silent VERIFY"
)

app="$root/examples/sample-app.hex"
blocks=$("$bin/pyxalis-flash" blocks "$app" | wc -l)

echo "Vanished device: $(basename "$app") at 115200 bit/s"
printf "%-16s %14s %12s %5s  %s\n" stage "ended after ms" "CPU s (all)" exit "message; reason"
failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r stage at after options <<<"$entry"
    # The first verify frame follows the write frames.
    options=${options/VERIFY/$((blocks + 1))}
    # shellcheck disable=SC2086
    start_panel_sim "$bin" /dev/null $options
    # Killed on purpose: no job report for it.
    disown "$sim_pid"
    XDG_CONFIG_HOME="$work/config" /usr/bin/time -f "%U %S" -o "$work/cpu" \
        "$bin/pyxalis-flash" download "$app" --port "$sim_device" \
        --baud 115200 --loaders "$root/examples" --no-reset >"$work/out" 2>"$work/err" &
    flash=$!
    until grep -qx "$at" "$work/out"; do
        kill -0 "$flash" 2>/dev/null || break
        sleep 0.005
    done
    sleep "$after"
    kill -9 "$sim_pid" 2>/dev/null || true
    killed=$(date +%s%N)
    status=0
    wait "$flash" || status=$?
    ended=$(date +%s%N)
    sim_pid=
    flash=
    cpu=$(tail -n1 "$work/cpu" | awk '{ printf "%.2f", $1 + $2 }')
    printf "%-16s %14d %12s %5d  %s\n" "$stage" $(((ended - killed) / 1000000)) "$cpu" "$status" \
        "$(tail -n1 "$work/out"); $(tail -n1 "$work/err")"
    [ "$status" -eq 1 ] || failed=1
done
exit $failed
