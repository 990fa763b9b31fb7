#!/usr/bin/env bash
# The launch chain's cost under Wine: the launcher with a token login to the
# game's first line, the floor program starting the same game, the game alone
# and an empty program, interleaved.
#   scripts/bench-launcher.sh [rounds]      (QONET_BUILD_DIR as for build.sh)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
ROUNDS=${1:-20}

"$ROOT/scripts/build.sh" >/dev/null

work=$(mktemp -d /tmp/qonet-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/appdata"
cp "$BUILD/x64/GameLoader/mirn_main.exe" "$BUILD/x64/bench/empty_program.exe" \
   "$BUILD/x64/bench/launch_floor.exe" "$BUILD/x64/bench/launch_chain_bench.exe" "$work/"
cp "$BUILD/x64/fixtures/fake_game/fake_game.exe" "$work/game/mirn.exe"
dos() { echo "Z:${1//\//\\}"; }

# A fresh prefix of its own: the game's Uninstall entry names game\, the
# launcher's settings and log go to appdata\.
export BENCH_WORK=$(dos "$work") BENCH_ROUNDS=$ROUNDS
"$ROOT/scripts/with-wine.sh" bash -c '
  wine=/usr/lib/wine/wine64
  $wine reg add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\mirn" /v DisplayIcon /t REG_SZ \
    /d "$BENCH_WORK\\game\\mirn_main.exe" /f >/dev/null
  $wine reg add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders" \
    /v "Local AppData" /t REG_EXPAND_SZ /d "$BENCH_WORK\\appdata" /f >/dev/null
  $wine "$BENCH_WORK\\launch_chain_bench.exe" "$BENCH_WORK" "$BENCH_ROUNDS"'
