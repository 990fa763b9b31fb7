#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and scenarios under
# Wine (the launcher's on both architectures), the binary checks of both
# architectures and the fuzz runs.
# Extra arguments go to ctest (for example -R sdk_tests).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/build.sh"

# One fresh Wine prefix per run.
rm -rf "$BUILD/wineprefix"
WINEPREFIX="$BUILD/wineprefix" "$ROOT/scripts/with-wine.sh" \
  ctest --test-dir "$BUILD/x64" --output-on-failure -j "$(nproc)" "$@"
