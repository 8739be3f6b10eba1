#!/usr/bin/env bash
# Runs the end-to-end download suites (test_download and the download tests of test_cli) RUNS
# times while stress-ng keeps every core busy, and counts the runs in which any test failed.
# Bounded: stress-ng stops after LIMIT seconds, each run after 300 s.
# Usage: tests/e2e/run-under-load.sh BIN_DIR [RUNS] [LIMIT] [LOG_DIR]
set -uo pipefail
bin=${1:?usage: run-under-load.sh BIN_DIR [RUNS] [LIMIT] [LOG_DIR]}
runs=${2:-30}
limit=${3:-3600}
logs=${4:-$(mktemp -d)}
mkdir -p "$logs"
command -v stress-ng >/dev/null || { echo "needs stress-ng (apt-get install stress-ng)"; exit 2; }

stress-ng --cpu "$(nproc)" --timeout "${limit}s" --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null' EXIT

failed=0
for run in $(seq 1 "$runs"); do
    ok=1
    timeout 300 "$bin/test_download" >"$logs/download.$run.log" 2>&1 || ok=0
    timeout 300 "$bin/test_cli" --gtest_filter='Download.*:DownloadLink.*:Download/*' \
        >"$logs/cli.$run.log" 2>&1 || ok=0
    if [ $ok -eq 0 ]; then
        failed=$((failed + 1))
        echo "run $run failed:"
        grep -h '^\[  FAILED  \] [A-Za-z]' "$logs/download.$run.log" "$logs/cli.$run.log" | sort -u
    fi
done
echo "$failed of $runs runs failed under load; logs in $logs"
