#!/usr/bin/env bash
# The manual pages against the programs: every option a program's --help names is in its page
# and every option the page names is one the program has; each page carries the version and
# renders without a warning from man. Usage: man-pages.sh MAN_DIR BIN_DIR VERSION
set -euo pipefail

man_dir=${1:?usage: man-pages.sh MAN_DIR BIN_DIR VERSION}
bin=$2
version=$3
failed=0

options() {
    { grep -o -E -- '--[a-z][a-z-]*' || true; } | sort -u
}

# compare PAGE HELP_TEXT
compare() {
    local page=$man_dir/$1.1
    local in_page in_help
    # The examples may show other programs' options.
    in_page=$(sed -e '/^\.SH EXAMPLES/,/^\.SH /d' -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page" |
        options)
    in_help=$(options <<<"$2")
    if [ "$in_page" != "$in_help" ]; then
        echo "$1: options differ between the manual page (<) and --help (>):"
        diff <(echo "$in_page") <(echo "$in_help") || true
        failed=1
    fi
    if ! grep -q "^\.TH .*\"pyxalis-downloader $version\"" "$page"; then
        echo "$1: the page does not name version $version"
        failed=1
    fi
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$1: man warns: $warnings"
        failed=1
    fi
}

flash_help=$("$bin/pyxalis-flash" --help)
for command in check blocks info download ports; do
    flash_help+=$'\n'$("$bin/pyxalis-flash" "$command" --help)
done
compare pyxalis-flash "$flash_help"
compare pyxalis-panel-sim "$("$bin/pyxalis-panel-sim" --help)"
# The GUI takes no options.
compare pyxalis-downloader ""

[ "$failed" -eq 0 ] && echo "manual pages match the programs' --help"
exit "$failed"
