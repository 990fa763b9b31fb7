#!/usr/bin/env bash
# The SDK kit a game studio receives: builds what it needs (scripts/build.sh),
# then writes dist/QoNet-SDK-<version>/ and dist/QoNet-SDK-<version>.zip.
# The same commit gives the same zip bytes (every entry carries the commit's
# time, or SOURCE_DATE_EPOCH; entries in sorted order).
#   QONET_BUILD_DIR   build folder (default: build/ in the clone)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
source "$ROOT/scripts/progress.sh"

"$ROOT/scripts/build.sh"

# The launcher the kit ships is built without the tests: the test build's
# launcher opens its game pages on the loopback address.
SHIP=$BUILD/x86-ship
if [ ! -f "$SHIP/build.ninja" ]; then
  step "configuring the shipped launcher (i686-w64-mingw32, no tests)"
  cmake -S "$ROOT" -B "$SHIP" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-i686-w64-mingw32.cmake" \
    -DQONET_DEPS_CACHE="${QONET_DEPS_CACHE:-$HOME/.cache/qonet-deps}" -DQONET_TESTS=OFF >/dev/null
fi
cmake --build "$SHIP" --target mirn_main | build_progress x86-ship "building the shipped launcher"

# The version is the project's one number (CMakeLists.txt: project(... VERSION)).
version=$(sed -n 's/^project(QoNet VERSION \([0-9.]*\) .*/\1/p' "$ROOT/CMakeLists.txt")
/usr/bin/python3 "$ROOT/scripts/make_kit.py" --x64 "$BUILD/x64" --x86 "$SHIP" --version "$version" \
  --out "$ROOT/dist" --zip >/dev/null
echo "$ROOT/dist/QoNet-SDK-$version/"
echo "$ROOT/dist/QoNet-SDK-$version.zip"
