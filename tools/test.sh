#!/bin/bash
# Installs what is missing, builds Venalis and runs every test:
#   1. the test suite (window tests on Qt's offscreen platform; end-to-end tests start their
#      own X server, so no display is needed);
#   2. the same suite built with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer;
#   3. each fuzz target for a fixed time (FUZZ_SECONDS, 60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
# The cache may serve a build from another checkout of the same sources.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j2 --timeout 300

bash tools/sanitize.sh
bash fuzz/run.sh "${FUZZ_SECONDS:-60}"
