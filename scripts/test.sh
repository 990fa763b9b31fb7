#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests and scenarios under
# Wine (the launcher's on both architectures), the binary checks of both
# architectures and the fuzz targets' corpora.
# Extra arguments go to ctest (for example -R sdk_tests); then only what the
# selected entries need is set up and built (no 32-bit set-up or build when no
# selected entry runs a 32-bit program, no fuzz build when none is a fuzz one).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/progress.sh"
source "$ROOT/scripts/cost.sh"
BUILD=${QONET_BUILD_DIR:-$ROOT/build}

if [ "$#" = 0 ]; then
  "$ROOT/scripts/build.sh"
else
  # The 64-bit build's CTest lists every entry, so it is configured first.
  "$ROOT/scripts/build.sh" --configure
  needs=$(ctest --test-dir "$BUILD/x64" -N --show-only=json-v1 "$@" |
    /usr/bin/python3 "$ROOT/scripts/test_needs.py" "$BUILD")
  if [ -z "$needs" ]; then
    step "tests: no entry matches $*"
    exit 1
  fi
  # shellcheck disable=SC2086  # target names are plain words
  "$ROOT/scripts/build.sh" $needs
fi

tests=$(ctest --test-dir "$BUILD/x64" -N "$@" 2>/dev/null | awk '/^Total Tests:/ {print $3}' || true)
step "tests: ${tests:-all} to run, $(nproc) at a time, under Wine in a fresh prefix"

# One fresh Wine prefix per run, and an untouched copy of it for the scenarios
# that need a Windows session of their own.
rm -rf "$BUILD/wineprefix" "$BUILD/wineprefix-template"
QONET_PREFIX_TEMPLATE="$BUILD/wineprefix-template" WINEPREFIX="$BUILD/wineprefix" cost_phase tests "$ROOT/scripts/with-wine.sh" \
  bash -c 'source "$1/scripts/progress.sh"; shift; with_ticker tests "$@"' - "$ROOT" \
  ctest --test-dir "$BUILD/x64" --output-on-failure -j "$(nproc)" "$@"
