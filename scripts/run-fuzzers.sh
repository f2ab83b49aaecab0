#!/usr/bin/env bash
# Runs every fuzz target in a build folder for a bounded time, each from its seed corpus.
set -euo pipefail
build=$1
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
failed=0
count=0
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=$(mktemp -d)
    seeds="$root/fuzz/corpus/${name#fuzz_}"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    echo "== $name (${seconds}s)"
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" \
        > "$corpus.log" 2>&1; then
        count=$((count + 1))
    else
        failed=$((failed + 1))
        tail -n 60 "$corpus.log"
    fi
    rm -rf "$corpus" "$corpus.log"
done
echo "fuzz targets run clean: $count; crashed: $failed"
[ "$failed" -eq 0 ]
