#!/usr/bin/env bash
# Downloads the sample application to the simulated panel and checks that the panel's flash
# then holds exactly the image. Usage: examples/demo.sh BIN_DIR
set -euo pipefail

bin=${1:?usage: demo.sh BIN_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/../bench/lib/panel-sim.sh
. "$here/../bench/lib/panel-sim.sh"
at_exit rm -rf "$work"

app="$here/sample-app.hex"
echo "== The application"
"$bin/pyxalis-flash" info "$app"

echo
echo "== The simulated panel (115200 bit/s, paced like a real line)"
start_panel_sim "$bin" "$work/sim.log" --baud 115200 --erase-ms 1500 --flash-out "$work/flash.hex"
echo "Panel on $sim_device"

echo
echo "== Download"
status=0
"$bin/pyxalis-flash" download "$app" --port "$sim_device" --baud 115200 --loaders "$here" --reset ||
    status=$?
wait_panel_sim || true
if [ "$status" -ne 0 ]; then
    echo "The download failed (exit status $status); simulator log:"
    cat "$work/sim.log"
    exit "$status"
fi

echo
echo "== Comparing the panel's flash with the image"
"$bin/pyxalis-flash" blocks "$app" >"$work/image.blocks"
"$bin/pyxalis-flash" blocks "$work/flash.hex" >"$work/flash.blocks"
blocks=$(wc -l <"$work/image.blocks")
if cmp -s "$work/image.blocks" "$work/flash.blocks"; then
    echo "The panel's flash matches the image: $blocks blocks of 256 bytes."
else
    echo "MISMATCH: the panel's flash differs from the image:"
    diff <(cut -c1-8 "$work/image.blocks") <(cut -c1-8 "$work/flash.blocks") | head -20 || true
    exit 1
fi
