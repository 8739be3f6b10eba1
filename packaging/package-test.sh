#!/usr/bin/env bash
# Installs the package into a fresh Debian 12 root and checks the installed programs there.
# Usage: packaging/package-test.sh DEB WORK_DIR
#
# The minimal root (debootstrap --variant=minbase bookworm, from the Debian mirror apt uses
# here) is made once and kept in WORK_DIR/bookworm-minbase; each run checks a fresh copy of it,
# so the package always meets a clean system. Downloaded Debian packages are kept in
# WORK_DIR/apt-archives, so a second run downloads nothing. Needs root.
set -euo pipefail

deb=$(readlink -f "${1:?usage: package-test.sh DEB WORK_DIR}")
work=${2:?usage: package-test.sh DEB WORK_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
examples="$here/../examples"
base="$work/bookworm-minbase"
archives="$work/apt-archives"
root="$work/root"
log="$work/package-test.log"

# The mirror of the first bookworm source apt uses here: one-line entries, then deb822 stanzas.
debian_mirror() {
    sed -E 's/\[[^]]*\]//' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }'
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '/^$/ { uri = "" } /^URIs:/ { uri = $2 }
             /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm" && uri != "") { print uri; exit } }'
}

mounted=()
cleanup() {
    # Whatever still runs in the root (a simulator, an X server) is ended first, so that its
    # mounts can go.
    local pid
    if [ -d "$root" ]; then
        for pid in $(ls /proc | grep -E '^[0-9]+$'); do
            [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$(readlink -f "$root")" ] &&
                kill -9 "$pid" 2>/dev/null || true
        done
    fi
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[i]}" 2>/dev/null || true
    done
    mounted=()
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Removes the run's root, but never through a mount that is still there (a run killed outright
# cannot unmount): that would delete the kept packages or reach into /proc.
remove_root() {
    [ -e "$root" ] || return 0
    if grep -q " $(readlink -f "$root")/" /proc/mounts; then
        echo "Still mounted under $root; unmount first:" >&2
        grep " $(readlink -f "$root")/" /proc/mounts >&2
        exit 1
    fi
    rm -rf "$root"
}

mkdir -p "$work" "$archives"
: >"$log"
echo "Log: $log"

if [ ! -d "$base" ]; then
    mirror=$(debian_mirror | head -n1)
    [ -n "$mirror" ] || { echo "No bookworm source in /etc/apt/sources.list*" >&2; exit 1; }
    echo "Bootstrapping a minimal Debian 12 root (once; kept in $base)"
    rm -rf "$base.tmp"
    debootstrap --variant=minbase bookworm "$base.tmp" "$mirror" >>"$log" 2>&1
    mv "$base.tmp" "$base"
fi

start=$SECONDS
remove_root
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_in_root() {
    local target="$root/$1"
    shift
    mount "$@" "$target"
    mounted+=("$target")
}
mount_in_root proc -t proc proc
mount_in_root dev/pts -t devpts devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5
mount_in_root var/cache/apt/archives --bind "$archives"
# The root's /dev/ptmx must open this root's own pseudo-terminals.
ln -sf pts/ptmx "$root/dev/ptmx"

mkdir -p "$root/tmp/package-test"
cp "$deb" "$examples/sample-app.hex" "$examples/preload.h86" "$examples/appload.h86" \
    "$here/package-test-inside.sh" "$root/tmp/package-test/"

in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

echo "Installing $(basename "$deb") with apt-get"
if ! in_root apt-get install -y -q --no-install-recommends "/tmp/package-test/$(basename "$deb")" \
    >>"$log" 2>&1; then
    # The root's package lists are as old as the root; fetch them afresh once.
    in_root apt-get update -q >>"$log" 2>&1
    in_root apt-get install -y -q --no-install-recommends \
        "/tmp/package-test/$(basename "$deb")" >>"$log" 2>&1 ||
        { echo "FAIL: apt-get install of the package (see $log)"; exit 1; }
fi
echo "PASS: apt-get install ./$(basename "$deb") on a fresh Debian 12 (dependencies from apt)"

# The checks' own tools come after the package, so they cannot hide a missing dependency.
in_root apt-get install -y -q --no-install-recommends man-db xvfb xauth x11-utils \
    libglib2.0-bin bash-completion >>"$log" 2>&1 ||
    { echo "FAIL: installing the checks' tools (see $log)"; exit 1; }

status=0
in_root bash /tmp/package-test/package-test-inside.sh /tmp/package-test || status=$?
echo "Package test: $((SECONDS - start)) s (after the root was bootstrapped)"
# A failed run leaves its root for a look inside; the next run starts from a fresh copy anyway.
if [ "$status" -eq 0 ]; then
    cleanup
    remove_root
fi
exit "$status"
