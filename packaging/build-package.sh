#!/usr/bin/env bash
# Builds the Debian package from a built tree with CPack and checks what it ships: the desktop
# entry (desktop-file-validate), the metainfo (appstreamcli validate, without network) and the
# whole package (lintian, which must report no error). Usage: packaging/build-package.sh BUILD_DIR
set -euo pipefail

build=$(readlink -f "${1:?usage: build-package.sh BUILD_DIR}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/pyxalis-downloader_${version}_amd64.deb"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

rm -f "$deb"
(cd "$build" && cpack --config CPackConfig.cmake >"$build/cpack.log") ||
    { cat "$build/cpack.log"; exit 1; }
echo "Built $deb"
dpkg-deb --field "$deb" Package Version Depends

dpkg-deb -x "$deb" "$stage"
echo "== desktop-file-validate"
desktop-file-validate "$stage"/usr/share/applications/*.desktop && echo "no issues"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
echo "== lintian"
lintian --fail-on error --display-info "$deb" && echo "lintian: no errors"
