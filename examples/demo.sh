#!/usr/bin/env bash
# Downloads the sample application to the simulated panel and checks that the panel's flash
# then holds exactly the image. Usage: examples/demo.sh BIN_DIR
set -euo pipefail

bin=${1:?usage: demo.sh BIN_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

app="$here/sample-app.hex"
echo "== The application"
"$bin/pyxalis-flash" info "$app"

echo
echo "== The simulated panel (115200 bit/s, paced like a real line)"
mkfifo "$work/sim.out"
"$bin/pyxalis-panel-sim" --baud 115200 --erase-ms 1500 --flash-out "$work/flash.hex" \
    >"$work/sim.out" 2>"$work/sim.log" &
sim_pid=$!
exec 3<"$work/sim.out"
read -r device <&3
echo "Panel on $device"

echo
echo "== Download"
status=0
"$bin/pyxalis-flash" download "$app" --port "$device" --baud 115200 --loaders "$here" --reset ||
    status=$?
wait "$sim_pid" || true
sim_pid=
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
