#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed programs at work: the launchers
# in bin/ run the programs from the program folder, which is where a download looks for the
# panel's loaders. Usage: install-layout.sh BUILD_DIR EXAMPLES_DIR VERSION
set -euo pipefail

build=${1:?usage: install-layout.sh BUILD_DIR EXAMPLES_DIR VERSION}
examples=$2
version=$3
work=$(mktemp -d)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix="$work/usr"
program_dir="$prefix/lib/pyxalis-downloader"
cmake --install "$build" --prefix "$prefix" >/dev/null
export XDG_CONFIG_HOME="$work/config"

expected=(
    bin/pyxalis-downloader bin/pyxalis-flash bin/pyxalis-panel-sim
    lib/pyxalis-downloader/pyxalis-downloader lib/pyxalis-downloader/pyxalis-flash
    lib/pyxalis-downloader/pyxalis-panel-sim lib/pyxalis-downloader/Download.FW
    lib/pyxalis-downloader/Help.html lib/pyxalis-downloader/Tavisk.html
    lib/pyxalis-downloader/pyxalis-downloader.png
    lib/udev/rules.d/70-pyxalis-ftdi.rules
    share/applications/com.corvane.pyxalis_downloader.desktop
    share/metainfo/com.corvane.pyxalis_downloader.metainfo.xml
    share/mime/packages/pyxalis-downloader.xml
    share/man/man1/pyxalis-downloader.1.gz share/man/man1/pyxalis-flash.1.gz
    share/man/man1/pyxalis-panel-sim.1.gz
    share/bash-completion/completions/pyxalis-flash
    share/doc/pyxalis-downloader/copyright share/doc/pyxalis-downloader/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/pyxalis-downloader.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$installed" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
    fail "installed files other than expected:" \
        "$(diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$installed"))"

[ "$("$prefix/bin/pyxalis-flash" --version)" = "pyxalis-flash $version" ] ||
    fail "bin/pyxalis-flash --version"
[ "$("$prefix/bin/pyxalis-panel-sim" --version)" = "pyxalis-panel-sim $version" ] ||
    fail "bin/pyxalis-panel-sim --version"

mkfifo "$work/sim.out"
"$prefix/bin/pyxalis-panel-sim" --loop --erase-ms 50 --flash-out "$work/flash.hex" \
    >"$work/sim.out" 2>"$work/sim.log" &
sim_pid=$!
exec 3<"$work/sim.out"
read -r -t 10 device <&3 || fail "the simulator named no device: $(cat "$work/sim.log")"

# Without loaders in the program folder the download says it looked for them there.
status=0
"$prefix/bin/pyxalis-flash" download "$examples/sample-app.hex" --port "$device" --quiet \
    >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 3 ] && grep -q -F "program's folder $program_dir;" "$work/err" ||
    fail "a download without loaders: status $status, $(cat "$work/out" "$work/err")"

cp "$examples/preload.h86" "$examples/appload.h86" "$program_dir/"
"$prefix/bin/pyxalis-flash" download "$examples/sample-app.hex" --port "$device" --quiet \
    --reset >"$work/out" 2>&1 || fail "download with the loaders in the program folder: $(cat "$work/out")"
[ "$(tail -n1 "$work/out")" = "Download complete" ] || fail "download: $(cat "$work/out")"
echo "installed layout, launchers and a download with the loaders in $program_dir: passed"
