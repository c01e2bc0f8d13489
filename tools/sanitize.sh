#!/bin/bash
# Builds the test suite and the program with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs every test against them, the end-to-end
# tests included (they drive the sanitized program). Any sanitizer report fails the run, also
# one from a program whose output a test does not look at: reports go to files, which are
# printed at the end. The template workbook check is left out: it runs LibreOffice, not ours.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-asan"
root=$PWD

cmake -S . -B "$build" -G Ninja -DVENALIS_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
# What the tests need: the test programs, and the program with its workbook for the
# end-to-end tests; not the benchmarks.
mapfile -t tests < <(ninja -C "$build" -t targets all | sed -n 's/^\(tst_[A-Za-z0-9_]*\): phony$/\1/p' |
    grep -v '_autogen')
cmake --build "$build" --parallel 2 --target venalis venalis_workbook makescan "${tests[@]}"

logs=$root/$build/sanitizer-reports
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:log_path=$logs/asan"
export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$logs/ubsan"

status=0
# The sanitized program is slower, which widens the timing windows of the end-to-end tests:
# a test that fails once is run once more. A sanitizer report is never lost that way: its
# file stays and fails the run below. The package checks are left to the plain build: a
# package is made from a release build, and this one has no icons or manual built.
ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 --repeat until-pass:2 \
    -E '^(workbook_template|dist_.*|e2e_installed)$' || status=1

reports=("$logs"/*)
if [ -e "${reports[0]}" ]; then
    status=1
    for report in "${reports[@]}"; do
        echo "== sanitizer report $(basename "$report")"
        cat "$report"
    done
fi
[ $status -eq 0 ] && echo "sanitizers: no reports"
exit $status
