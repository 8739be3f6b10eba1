#!/usr/bin/env bash
# The checks of the installed package, run inside the fresh Debian 12 root by package-test.sh.
# Prints PASS or FAIL for each; exits 1 when any failed. Usage: package-test-inside.sh DIR
# (DIR holds sample-app.hex and the simulator's stand-in loaders).
set -uo pipefail

files=${1:?usage: package-test-inside.sh DIR}
program_dir=/usr/lib/pyxalis-downloader
work=$(mktemp -d)
sim_pid=
failed=0

cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failed=1
}

version=$(pyxalis-flash --version)
if [ "$version" = "pyxalis-flash 1.40" ]; then
    pass "pyxalis-flash --version prints \"$version\""
else
    fail "pyxalis-flash --version printed \"$version\""
fi

if pyxalis-flash check "$files/sample-app.hex"; then
    pass "pyxalis-flash check sample-app.hex accepts the sample"
else
    fail "pyxalis-flash check sample-app.hex"
fi

page=$(man -w pyxalis-flash 2>&1)
if [ "$page" = /usr/share/man/man1/pyxalis-flash.1.gz ] && man pyxalis-flash 2>/dev/null |
    grep -q "pyxalis-flash download"; then
    pass "man -w pyxalis-flash finds $page, and man shows it"
else
    fail "man -w pyxalis-flash: $page"
fi

# The administrator puts the panel's loaders in the program folder; here the simulator's
# stand-ins take their place. The download names no loader folder: the launcher runs the
# program from the folder, which is where it looks.
cp "$files/preload.h86" "$files/appload.h86" "$program_dir/"
mkfifo "$work/sim.out"
pyxalis-panel-sim --baud 115200 --erase-ms 300 --flash-out "$work/flash.hex" \
    >"$work/sim.out" 2>"$work/sim.log" &
sim_pid=$!
exec 3<"$work/sim.out"
read -r -t 10 device <&3
if pyxalis-flash download "$files/sample-app.hex" --port "$device" --baud 115200 --reset \
    >"$work/download.out" 2>&1 && wait "$sim_pid" &&
    [ "$(tail -n1 "$work/download.out")" = "Download complete" ] &&
    cmp -s <(pyxalis-flash blocks "$files/sample-app.hex") <(pyxalis-flash blocks "$work/flash.hex"); then
    pass "download from pyxalis-flash to pyxalis-panel-sim on $device with the loaders in" \
        "$program_dir: Download complete, the panel's flash matches the image"
else
    fail "download to the simulator:"
    cat "$work/download.out" "$work/sim.log"
fi
sim_pid=
exec 3<&-
rm -f "$program_dir/preload.h86" "$program_dir/appload.h86"

# The GUI started as the desktop starts it: gio launches the installed desktop entry with a
# firmware file; the check passes when the main window is mapped on the X server.
desktop=/usr/share/applications/com.corvane.pyxalis_downloader.desktop
cat >"$work/gui.sh" <<EOF
gio launch $desktop $files/sample-app.hex 2>"$work/gui.err"
for attempt in \$(seq 100); do
    if xwininfo -root -tree | grep -q '"Pyxalis Firmware Downloader"'; then
        xwininfo -root -tree | grep '"Pyxalis Firmware Downloader"' >"$work/window"
        break
    fi
    sleep 0.1
done
pid=\$(pidof pyxalis-downloader) && kill \$pid
EOF
if xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/gui.sh" && [ -s "$work/window" ]; then
    pass "the desktop entry starts the GUI under Xvfb; its window appeared:" \
        "$(sed -E 's/^ +//' "$work/window")"
else
    fail "the GUI's window did not appear under Xvfb:"
    cat "$work/gui.err"
fi

completion=$(bash -c 'source /usr/share/bash-completion/bash_completion
    COMP_WORDS=(pyxalis-flash dow); COMP_CWORD=1; COMP_LINE="pyxalis-flash dow"; COMP_POINT=17
    _completion_loader pyxalis-flash; _pyxalis_flash; echo "${COMPREPLY[*]}"' 2>&1)
if [ "$completion" = download ]; then
    pass "bash completion: pyxalis-flash dow<Tab> completes to download"
else
    fail "bash completion gave \"$completion\""
fi

for file in /usr/lib/udev/rules.d/70-pyxalis-ftdi.rules \
    /usr/share/icons/hicolor/48x48/apps/pyxalis-downloader.png \
    /usr/share/metainfo/com.corvane.pyxalis_downloader.metainfo.xml; do
    [ -f "$file" ] || fail "$file is missing"
done
if ! ls "$program_dir" | grep -q -E '\.(h86|hex)$'; then
    pass "no loader or sample is installed in $program_dir"
else
    fail "the package installs loaders or samples: $(ls "$program_dir")"
fi

exit "$failed"
