#!/usr/bin/env bash
# Sets up the machine, builds the dependencies and both architectures.
#   QONET_BUILD_DIR   build folder (default: build/ in the clone)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
CACHE=${QONET_DEPS_CACHE:-$HOME/.cache/qonet-deps}

"$ROOT/scripts/setup-machine.sh"
mkdir -p "$CACHE"
# One dependency build at a time, even when several clones build at once.
flock "$CACHE/.lock" "$ROOT/scripts/deps.sh"

configure() { # dir toolchain extra...
  local dir=$1 triplet=$2; shift 2
  # Configured again when the options changed (a build folder kept from before).
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.qonet-options" 2>/dev/null)" != "$*" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$triplet.cmake" \
      -DQONET_DEPS_CACHE="$CACHE" "$@" >/dev/null
    echo "$*" > "$dir/.qonet-options"
  fi
}

# The 32-bit build: the launcher as it ships, and its test programs, which the
# 64-bit build's CTest runs under WoW64 beside the 64-bit stand-ins.
configure "$BUILD/x86" i686-w64-mingw32 -DQONET_TESTS=ON -DQONET_X64_BUILD_DIR="$BUILD/x64"
cmake --build "$BUILD/x86"

if [ -f "$ROOT/fuzz/CMakeLists.txt" ]; then
  if [ ! -f "$BUILD/fuzz/build.ninja" ]; then
    cmake -S "$ROOT/fuzz" -B "$BUILD/fuzz" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  fi
  cmake --build "$BUILD/fuzz"
fi

configure "$BUILD/x64" x86_64-w64-mingw32 -DQONET_X86_BUILD_DIR="$BUILD/x86" -DQONET_FUZZ_BUILD_DIR="$BUILD/fuzz"
cmake --build "$BUILD/x64"
