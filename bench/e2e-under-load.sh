#!/usr/bin/env bash
# Runs the end-to-end suites (whole downloads against the simulator on pseudo-terminals, and
# pyxalis-flash as a child process) ROUNDS times (default 30) while one busy loop per core keeps
# the machine fully loaded, and prints how often each test failed. A timing assumption that only
# holds on an idle machine shows here as a flaky test.
#   bench/e2e-under-load.sh BUILD_DIR [ROUNDS]
# Exit status 1 when any test failed in any round; the failing rounds' output is kept and named.
set -euo pipefail

build=${1:?usage: bench/e2e-under-load.sh BUILD_DIR [ROUNDS]}
rounds=${2:-30}
build=$(cd "$build" && pwd)
cores=$(nproc)
logs=$(mktemp -d)

busy=()
stop_load() {
    [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
}
trap stop_load EXIT
for _ in $(seq "$cores"); do
    (while :; do :; done) &
    busy+=($!)
done

echo "End-to-end suites under load: $rounds rounds, $cores busy loops on $cores cores"
start=$SECONDS
failed_rounds=0
for round in $(seq "$rounds"); do
    log="$logs/round-$round.log"
    ok=1
    for suite in tests/e2e tests/cli; do
        (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --test-dir "$suite" -j "$cores" \
            --output-on-failure) >>"$log" 2>&1 || ok=0
    done
    if [ $ok -eq 1 ]; then
        rm "$log"
    else
        failed_rounds=$((failed_rounds + 1))
    fi
    printf 'round %2d: %s (%d s so far)\n' "$round" "$([ $ok -eq 1 ] && echo passed || echo FAILED)" \
        $((SECONDS - start))
done

tests=0
for suite in tests/e2e tests/cli; do
    tests=$((tests + $(cd "$build" && ctest -N --test-dir "$suite" | sed -n 's/^Total Tests: //p')))
done
echo "$rounds rounds of $tests tests in $((SECONDS - start)) s; rounds with a failure: $failed_rounds"
if [ $failed_rounds -gt 0 ]; then
    echo "Failed tests (count):"
    cat "$logs"/round-*.log | sed -n 's/^[[:space:]]*[0-9]* - \(.*\) ([A-Za-z ]*)$/\1/p' | sort | uniq -c | sort -rn
    echo "Output of the failing rounds: $logs"
    trap - EXIT
    stop_load
    exit 1
fi
rm -rf "$logs"
