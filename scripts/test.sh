#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in two configurations:
#  - gcc, Debug, warnings as errors;
#  - clang, AddressSanitizer + UndefinedBehaviorSanitizer at -O1 with libFuzzer coverage, warnings as
#    errors: the same build runs the test suites and then each fuzzer briefly (ARBOR_FUZZ_SECONDS).
# Each test binary runs as a few shard processes (ARBOR_TEST_SHARDS); the counts come from their
# GoogleTest reports. The last line is "N passed, N failed" over every test run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
shards=${ARBOR_TEST_SHARDS:-$((jobs > 4 ? jobs : 4))}
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Lets ccache serve the precompiled test headers and the files built with them.
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
fuzz_seconds=${ARBOR_FUZZ_SECONDS:-10}

passed_total=0
failed_total=0

# shellcheck source=scripts/test-counts.sh
source "$root/scripts/test-counts.sh"

build_and_test() {
    local dir=$1
    shift
    echo "== configure $dir"
    cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DARBOR_WERROR=ON "-DARBOR_TEST_SHARDS=$shards" "$@"
    echo "== build $dir"
    cmake --build "$dir" -j "$jobs"
    echo "== test $dir"
    rm -rf "$dir/test-results"
    mkdir -p "$dir/test-results"
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900 --output-junit ctest-junit.xml) 2>&1 |
        tee "$dir/ctest.log" || true
    # Only one failure earns a second try: LeakSanitizer's own tracer crashing at a process's exit
    # after its tests passed. Any other failure stands; a test that passes only on a second try
    # would hide a fault.
    local retry
    retry=$(tracer_crashes "$dir/ctest-junit.xml")
    if [ -n "$retry" ]; then
        echo "== $dir: run again after LeakSanitizer's tracer crashed: ${retry//|/ }"
        (cd "$dir" && ctest --output-on-failure --timeout 900 -R "^(${retry//./\\.})\$") 2>&1 | tee -a "$dir/ctest.log" || true
        retried+=("$dir: ${retry//|/ }")
    fi
    count_results "$dir" "$dir/ctest.log"
}

retried=()
# Both builds link with lld: the test binaries and fuzzers are large, and the default linker took
# minutes of CI's time over them.
lld=("-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld" "-DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld")
# The gcc build compiles in batches, as the sanitizer build does: one file at a time, the engine and
# the game alone were nearly half of CI's time on 2 cores. The README's first command still compiles
# them one file at a time, so a file that forgets an include fails there. Line tables only (-g1):
# enough for a backtrace, and a sixth less to compile.
build_and_test build/test -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" "-DCMAKE_C_FLAGS_DEBUG=-g1" \
    -DARBOR_BUILD_BENCH=ON -DARBOR_UNITY_BUILD=ON "${lld[@]}"

# The soak starts its segments from the checkpoints the gcc build's route test made: the route
# itself is not played again under the sanitizers (it would be most of the soak's time).
# intercept_tls_get_addr=0: with this glibc, the leak checker's record of a dynamic TLS block of one
# of the loaded libraries comes out as a bogus range, and its tracer crashes scanning it at the game's exit
# (every time, not by chance). Without the record, dynamic TLS blocks are scanned as the heap
# chunks they are; static TLS and every thread's stack are still roots.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CC=clang CXX=clang++ build_and_test build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DARBOR_UNITY_BUILD=ON -DARBOR_SANITIZE=ON -DARBOR_BUILD_FUZZ=ON "-DARBOR_SOAK_CHECKPOINTS=$root/build/test/tests/route/checkpoints" \
    "${lld[@]}"

# The network tests once more under ThreadSanitizer: the HTTP worker shares state with the main thread.
tsan_status=0
ARBOR_JOBS=$jobs bash scripts/tsan-network.sh build/tsan || tsan_status=$?
report_tests=0
report_failures=0
if [ -f build/tsan/test-results/e2d_network_tests.xml ]; then
    count_report build/tsan/test-results/e2d_network_tests.xml
fi
if [ "$tsan_status" -ne 0 ] && [ "$report_failures" -eq 0 ]; then
    report_tests=$((report_tests + 1))
    report_failures=$((report_failures + 1))
fi
add_totals build/tsan "$report_tests" "$report_failures"

echo "== fuzz"
fuzz_status=0
bash scripts/run-fuzzers.sh build/sanitize "$fuzz_seconds" || fuzz_status=$?

for line in "${retried[@]}"; do
    echo "== retried after a tracer crash: $line"
done
echo "${passed_total} passed, ${failed_total} failed"
[ "$failed_total" -eq 0 ] && [ "$fuzz_status" -eq 0 ]
