# shellcheck shell=bash disable=SC2034  # sim_device is for the scripts that source this file
# Starts the panel simulator, pyxalis-panel-sim, for a script that downloads to it, and stops it
# again when the script ends. Sourced by the benchmarks, the fault soak and the examples' demos:
#
#   . "$root/bench/lib/panel-sim.sh"
#   at_exit rm -rf "$work"
#   start_panel_sim "$bin" "$work/sim.log" --baud 115200 --erase-ms 1500
#   pyxalis-flash download app.hex --port "$sim_device" ... --reset
#   wait_panel_sim || true
#
# start_panel_sim BIN_DIR LOG [SIM OPTION...]
#     Starts BIN_DIR/pyxalis-panel-sim with the options, its log (stderr) to the file LOG
#     (/dev/null for none), and waits for the first line it prints: the path of the
#     pseudo-terminal that stands for the panel's serial port. Sets sim_device to that path and
#     sim_pid to the simulator's process id. Fails when the simulator ends without printing a
#     path (a bad option, no pseudo-terminal); sim_pid is then still set, for its exit status.
# wait_panel_sim
#     Waits for the simulator to end by itself, as it does without --loop once the download's
#     reset frame is answered or the PC has closed the device; returns its exit status.
# stop_panel_sim [SIGNAL]
#     Sends SIGNAL (default TERM: the simulator ends its session and writes its --flash-out
#     file) and waits for it; returns its exit status.
# at_exit COMMAND [ARG...]
#     Runs COMMAND with the arguments as they are now when the script exits, after the
#     simulator, if one still runs, has been stopped, so that it is done writing into a folder
#     the command removes. Commands run in the order they were added.
#
# This file owns the shell's EXIT trap, to stop a simulator that an error or an interruption
# left running: a script that sources it adds its own clean-up with at_exit, not with trap.
# A script that ends the simulator some other way (kill -9, as a device that vanishes) sets
# sim_pid empty afterwards. Nothing here depends on set -e, so the functions also serve in
# a plain `bash -c`.

sim_pid=
sim_device=
_panel_sim_fifo_dir=
_panel_sim_at_exit=()

start_panel_sim() {
    local bin=$1 log=$2 fd status=0
    shift 2
    sim_pid=
    sim_device=
    _panel_sim_fifo_dir=$(mktemp -d) || return
    mkfifo "$_panel_sim_fifo_dir/out" || return
    "$bin/pyxalis-panel-sim" "$@" >"$_panel_sim_fifo_dir/out" 2>"$log" &
    sim_pid=$!
    # Opening the fifo waits for the simulator's end of it; the read waits for the path.
    exec {fd}<"$_panel_sim_fifo_dir/out"
    read -r sim_device <&"$fd" || status=$?
    # The simulator prints nothing after the path (and ignores SIGPIPE), so its end of the fifo
    # may lose its reader.
    exec {fd}<&-
    rm -rf "$_panel_sim_fifo_dir"
    _panel_sim_fifo_dir=
    return "$status"
}

wait_panel_sim() {
    local status=0
    [ -n "$sim_pid" ] || return 0
    wait "$sim_pid" || status=$?
    sim_pid=
    return "$status"
}

stop_panel_sim() {
    [ -n "$sim_pid" ] || return 0
    kill -s "${1:-TERM}" "$sim_pid" 2>/dev/null || true
    wait_panel_sim
}

at_exit() {
    _panel_sim_at_exit+=("$(printf '%q ' "$@")")
}

_panel_sim_exit() {
    local command
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        sim_pid=
    fi
    [ -z "$_panel_sim_fifo_dir" ] || rm -rf "$_panel_sim_fifo_dir"
    for command in "${_panel_sim_at_exit[@]}"; do
        eval "$command"
    done
}
trap _panel_sim_exit EXIT
