#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and scenarios under
# Wine (the launcher's on both architectures), the binary checks of both
# architectures and the fuzz runs.
# Extra arguments go to ctest (for example -R sdk_tests).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/progress.sh"
BUILD=${QONET_BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/build.sh"

tests=$(ctest --test-dir "$BUILD/x64" -N "$@" 2>/dev/null | awk '/^Total Tests:/ {print $3}' || true)
step "tests: ${tests:-all} to run, $(nproc) at a time, under Wine in a fresh prefix"

# One fresh Wine prefix per run.
rm -rf "$BUILD/wineprefix"
WINEPREFIX="$BUILD/wineprefix" "$ROOT/scripts/with-wine.sh" \
  ctest --test-dir "$BUILD/x64" --output-on-failure -j "$(nproc)" "$@"
