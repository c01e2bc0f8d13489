#!/bin/bash
# Installs what is missing, builds Venalis and runs every test. Window tests use Qt's
# offscreen platform; end-to-end tests start their own X server, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build
ctest --output-on-failure -j2 --timeout 300
