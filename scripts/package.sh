#!/usr/bin/env bash
# The SDK kit a game studio receives: builds what it needs (scripts/build.sh),
# then writes dist/QoNet-SDK-<version>/ and dist/QoNet-SDK-<version>.zip.
# The same commit gives the same zip bytes (every entry carries the commit's
# time, or SOURCE_DATE_EPOCH; entries in sorted order).
#   QONET_BUILD_DIR   build folder (default: build/ in the clone)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/build.sh"

# The version is the project's one number (CMakeLists.txt: project(... VERSION)).
version=$(sed -n 's/^project(QoNet VERSION \([0-9.]*\) .*/\1/p' "$ROOT/CMakeLists.txt")
/usr/bin/python3 "$ROOT/scripts/make_kit.py" --x64 "$BUILD/x64" --x86 "$BUILD/x86" --version "$version" \
  --out "$ROOT/dist" --zip >/dev/null
echo "$ROOT/dist/QoNet-SDK-$version/"
echo "$ROOT/dist/QoNet-SDK-$version.zip"
