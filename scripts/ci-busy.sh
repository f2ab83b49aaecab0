#!/usr/bin/env bash
# Checks, over a few runs, that CI's verdict does not hang on the machine's load: runs on the given
# cores with as many busy processes as cores spinning on the same cores, so that every test gets
# about half a core, and prints the verdict and the time.
#
#   scripts/ci-busy.sh [CORES]
#       runs scripts/ci-cost.sh on those cores under the load: .ci/run from a clean clone of the
#       committed HEAD, compiler cache off, with its wall and CPU time;
#   scripts/ci-busy.sh [CORES] --tests REGEX [--runs N] [--build DIR]
#       runs the tests of an existing build (default build/test) whose names match REGEX N times
#       (default 3) under the load: the real-time tests, say
#       'window_play|window_tests|window_frames|signal|network|e2d_tests|arbor_game_tests' (the window
#       plays and tests, the signals, the network tests, and the suites that hold the kill, platform,
#       server and audio tests). A plain 'window' would also pick the window checks that need the
#       route's shots, and ctest would play the route's parts first, in this build's folder.
#
# CORES is a taskset list (default 0-2). Exits non-zero when a run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=0-2
if [ $# -gt 0 ] && [[ $1 != --* ]]; then
    cores=$1
    shift
fi
tests=
runs=3
build=$root/build/test
while [ $# -gt 0 ]; do
    case $1 in
    --tests) tests=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    *) echo "ci-busy: unknown argument $1" >&2; exit 2 ;;
    esac
done

# One spinner a core, each free to run on any of the cores given, as other work would.
count=$(taskset -c "$cores" nproc)
spinners=()
stop_spinners() {
    for pid in "${spinners[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap stop_spinners EXIT
for _ in $(seq "$count"); do
    taskset -c "$cores" bash -c 'while :; do :; done' &
    spinners+=($!)
done
echo "== $count busy processes spin on cores $cores"

if [ -n "$tests" ]; then
    failed=0
    for run in $(seq "$runs"); do
        start=$SECONDS
        status=0
        (cd "$build" && taskset -c "$cores" ctest -R "$tests" -j "$count" --timeout 900 --output-on-failure \
            >"$build/ci-busy-$run.log" 2>&1) || status=$?
        summary=$(grep -E '^[0-9]+% tests passed' "$build/ci-busy-$run.log" || echo "no summary")
        echo "run $run of $runs: $summary, $((SECONDS - start)) s, exit $status"
        if [ "$status" -ne 0 ]; then
            failed=$((failed + 1))
            sed -n '/The following tests FAILED/,$p' "$build/ci-busy-$run.log"
        fi
    done
    echo "ci-busy: $((runs - failed)) of $runs runs passed under the load on cores $cores"
    [ "$failed" -eq 0 ]
    exit
fi

# The clean clone's run and its figures are ci-cost.sh's; the spinners go on meanwhile.
status=0
bash "$root/scripts/ci-cost.sh" "$cores" || status=$?
echo "ci-busy: .ci/run $([ "$status" -eq 0 ] && echo passed || echo "failed (exit $status)") on cores $cores, each shared with a busy process"
exit "$status"
