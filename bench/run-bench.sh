#!/usr/bin/env bash
# Runs every benchmark and prints its figures. Usage: bench/run-bench.sh BIN_DIR (build/bin)
# Run it on a quiet machine: the figures are wall-clock times.
set -euo pipefail
bin=${1:?usage: run-bench.sh BIN_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/bench-hexfile.sh" "$bin"
echo
"$here/bench-download.sh" "$bin"
echo
"$here/bench-line-rates.sh" "$bin"
echo
"$here/bench-gui.sh" "$bin"
echo
"$here/bench-vanish.sh" "$bin"
