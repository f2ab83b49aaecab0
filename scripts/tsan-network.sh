#!/usr/bin/env bash
# Builds the network tests under ThreadSanitizer and runs them: the HTTP client's worker thread
# shares its queues, counts and settings with the main thread. Only the engine, the test support
# and that one binary are built. Usage: scripts/tsan-network.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dir=${1:-build/tsan}
jobs=${ARBOR_JOBS:-$(nproc 2>/dev/null || echo 2)}
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

echo "== configure $dir (ThreadSanitizer)"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" "-DCMAKE_C_FLAGS=-fsanitize=thread" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" \
    -DARBOR_BUILD_TESTS=ON -DARBOR_BUILD_TOOLS=OFF -DARBOR_BUILD_BENCH=OFF -DARBOR_BUILD_FUZZ=OFF \
    -DARBOR_SANITIZE=OFF -DARBOR_UNITY_BUILD=ON >/dev/null
echo "== build e2d_network_tests"
cmake --build "$dir" -j "$jobs" --target e2d_network_tests

echo "== test e2d_network_tests (ThreadSanitizer)"
# A race fails the run at once with its report; gtest prints the summary and failures.
status=0
rm -rf "$dir/test-results"
mkdir -p "$dir/test-results"
TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1" \
    "$dir/tests/e2d_network_tests" --gtest_brief=1 "--gtest_output=xml:$dir/test-results/e2d_network_tests.xml" \
    >"$dir/tsan-network.log" 2>&1 || status=$?
grep -v -E "^(Starting to load|Received response from request to url) " "$dir/tsan-network.log" || true
if [ "$status" -ne 0 ]; then
    echo "network tests under ThreadSanitizer FAILED (exit $status)"
    exit 1
fi
echo "network tests under ThreadSanitizer passed"
