#!/usr/bin/env bash
# Measures what a CI run costs: clones the committed HEAD into a temporary folder and runs .ci/run
# there with a cold compiler cache (CCACHE_DISABLE=1) on two cores (taskset -c 0,1), printing its
# wall time and its CPU time (user + sys). Compare the figures with "What CI costs" in docs/developers.md.
# The log, each stage stamped with the clock, and ctest's per-test times (ctest-junit.xml of each
# build) are kept in build/ci-cost-CORES/ of this folder, to see where the time went.
# Usage: scripts/ci-cost.sh [cores, default 0,1]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0,1}
work=$(mktemp -d)
keep=$root/build/ci-cost-$cores
keep_results() {
    rm -rf "$keep"
    mkdir -p "$keep"
    cp "$work/ci.log" "$work/time.txt" "$keep/" 2>/dev/null || true
    for build in test sanitize tsan; do
        cp "$work/arbor/build/$build/ctest-junit.xml" "$keep/$build-junit.xml" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap keep_results EXIT
git clone -q "$root" "$work/arbor"
# CI has a copy of the shared folder beside the clone.
if [ -d "$root/../shared" ]; then
    ln -s "$(cd "$root/../shared" && pwd)" "$work/shared"
fi
echo "== .ci/run on cores $cores, cold cache, in $work/arbor"
status=0
(cd "$work/arbor" && CI=true CCACHE_DISABLE=1 taskset -c "$cores" /usr/bin/time -v -o "$work/time.txt" \
    bash .ci/run 2>&1 | while IFS= read -r line; do
        # The stages' start times, for where the time went.
        if [[ $line == "== "* ]]; then printf '[%(%T)T] %s\n' -1 "$line"; else printf '%s\n' "$line"; fi
    done > "$work/ci.log") || status=$?
tail -n 3 "$work/ci.log"
user=$(sed -nE 's/^\s*User time \(seconds\): ([0-9.]+)/\1/p' "$work/time.txt")
sys=$(sed -nE 's/^\s*System time \(seconds\): ([0-9.]+)/\1/p' "$work/time.txt")
wall=$(sed -nE 's/^\s*Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (.*)/\1/p' "$work/time.txt")
awk -v u="$user" -v s="$sys" -v w="$wall" -v c="$cores" \
    'BEGIN { printf "CI cost: %.1f CPU-minutes (user %.0f s + sys %.0f s); wall %s on cores %s\n", (u + s) / 60, u, s, w, c }'
if [ "$status" -ne 0 ]; then
    echo "== .ci/run failed (exit $status); its log:"
    tail -n 80 "$work/ci.log"
fi
exit "$status"
