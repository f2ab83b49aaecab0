#!/usr/bin/env bash
# Counting for scripts/test.sh: sourced, never run. The caller keeps passed_total and failed_total.

# Adds one GoogleTest XML report to the running counts of tests and failures.
report_tests=0
report_failures=0
count_report() {
    local head t f e d
    head=$(grep -m1 -o '<testsuites [^>]*>' "$1") || return 0
    t=$(sed -E 's/.* tests="([0-9]+)".*/\1/' <<<"$head")
    f=$(sed -E 's/.* failures="([0-9]+)".*/\1/' <<<"$head")
    e=$(sed -E 's/.* errors="([0-9]+)".*/\1/' <<<"$head")
    d=$(sed -E 's/.* disabled="([0-9]+)".*/\1/' <<<"$head")
    report_tests=$((report_tests + t - d))
    report_failures=$((report_failures + f + e))
}

add_totals() {
    echo "== $1: $(($2 - $3)) passed, $3 failed"
    passed_total=$((passed_total + $2 - $3))
    failed_total=$((failed_total + $3))
}

# Adds one build's results to the totals: GoogleTest cases from the reports in test-results/, plus
# one for each CTest entry that wrote no report (whole-program runs, or a binary that died before
# writing it) and one failure for each entry that failed although its report shows none.
count_results() {
    local dir=$1 log=$2 report
    report_tests=0
    report_failures=0
    for report in "$dir"/test-results/*.xml; do
        [ -f "$report" ] && count_report "$report"
    done
    local tests=$report_tests failures=$report_failures
    local entry status name
    while read -r entry status name; do
        local report_name=${name/.shard./-shard-}
        report_name=${report_name/.isolated./-isolated-}
        local report_file="$dir/test-results/$report_name.xml"
        if [ -f "$report_file" ]; then
            # Its cases are counted from the report; a process that failed with a clean report
            # (a leak found at exit, a crash in teardown) is one failure more.
            if [ "$status" != ok ] && ! grep -qE '<testsuites [^>]*failures="[1-9]' "$report_file"; then
                tests=$((tests + 1))
                failures=$((failures + 1))
            fi
            continue
        fi
        tests=$((tests + 1))
        [ "$status" = ok ] || failures=$((failures + 1))
    # A test run again after a failure (ctest --repeat) counts by its last attempt.
    done < <(sed -nE 's/^ *([0-9]+\/[0-9]+ )?Test +#([0-9]+): ([^ ]+) \.+ *(\*\*\*)?([A-Za-z]+).*/\2 \5 \3/p' "$log" |
        awk '{ last[$1] = ($2 == "Passed" ? "ok" : "failed") " " $3 } END { for (k in last) print k, last[k] }')
    add_totals "$dir" "$tests" "$failures"
}

# The CTest entries of a JUnit report (ctest --output-junit) that failed only because
# LeakSanitizer's tracer crashed (its own fatal error, not a leak found), joined by "|".
tracer_crashes() {
    [ -f "$1" ] || return 0
    python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
marks = ("LeakSanitizer has encountered a fatal error", "Tracer caught signal")
names = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") != "fail" and case.find("failure") is None:
        continue
    out = "".join(node.text or "" for node in case.iter("system-out"))
    if any(mark in out for mark in marks) and "ERROR: LeakSanitizer: detected memory leaks" not in out:
        names.append(case.get("name"))
print("|".join(names))
PY
}
