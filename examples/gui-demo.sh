#!/usr/bin/env bash
# Starts the GUI against the panel simulator, so that Open COM port and Download can be tried
# without a panel: the simulator (paced at 115200 bit/s, one download after another) stands
# behind COM1 of a temporary settings folder, and the program runs from a temporary folder with
# the simulator's stand-in loaders beside it. Usage: examples/gui-demo.sh BIN_DIR
set -euo pipefail

bin=${1:?usage: gui-demo.sh BIN_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
# The simulator, stopped as the script exits, writes its flash file as it stops: the folder goes
# after it.
# shellcheck source=SCRIPTDIR/../bench/lib/panel-sim.sh
. "$here/../bench/lib/panel-sim.sh"
at_exit rm -rf "$work"

start_panel_sim "$bin" "$work/sim.log" --baud 115200 --erase-ms 1500 --loop \
    --flash-out "$work/flash.hex"
echo "Simulated panel on $sim_device (COM1)"

# The settings the program reads: COM1 at 115200 bit/s, mapped to the simulator; no USB
# detection, so the COM port is used even with an adapter plugged in; reset after download.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/Corvane"
cat >"$XDG_CONFIG_HOME/Corvane/Pyxalis AppLoader.conf" <<CONF
[General]
COM%20Port=1
Baud%20Rate=4
Baud%20Rate%20USB=4
Detect%20USB=0
Reset=1

[Ports]
COM1=$sim_device
CONF

# The program looks for its loaders, help files and clip beside itself.
mkdir "$work/program"
cp "$bin/pyxalis-downloader" "$work/program/"
for file in Help.html Tavisk.html pyxalis-downloader.png Download.FW; do
    [ -e "$bin/$file" ] && cp "$bin/$file" "$work/program/"
done
cp "$here/preload.h86" "$here/appload.h86" "$work/program/"

echo "Press Open COM port, then Download."
status=0
"$work/program/pyxalis-downloader" "$here/sample-app.hex" || status=$?
exit "$status"
