#!/usr/bin/env bash
# Runs every test in the checked build (build-asan, see checked-build.sh),
# offscreen: a sanitizer report or a leak in a test program, or in a
# velbo-calc it starts, fails that test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/checked-build.sh
source scripts/checked-env.sh
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
