#!/usr/bin/env bash
# Sets up the machine, builds the dependencies and both architectures.
#   scripts/build.sh             everything: the 32-bit build, the fuzz targets, the 64-bit build and its tests
#   scripts/build.sh TARGET...   only these targets of the 64-bit build and the 64-bit dependencies (the demo's way)
#   QONET_BUILD_DIR   build folder (default: build/ in the clone)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/progress.sh"
source "$ROOT/scripts/release.sh"
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
CACHE=${QONET_DEPS_CACHE:-$HOME/.cache/qonet-deps}
targets=("$@")

setup_args=()
[ "${#targets[@]}" -gt 0 ] && setup_args=(--demo)   # only these 64-bit targets: no 32-bit set-up, no LLVM
"$ROOT/scripts/setup-machine.sh" "${setup_args[@]}"
mkdir -p "$CACHE"
deps_triplets=()
[ "${#targets[@]}" -gt 0 ] && deps_triplets=(x86_64-w64-mingw32)
# One dependency build at a time, even when several clones build at once.
flock -n "$CACHE/.lock" true || step "dependencies: waiting for another clone's dependency build"
flock "$CACHE/.lock" "$ROOT/scripts/deps.sh" "${deps_triplets[@]}"

configure() { # dir toolchain extra...
  local dir=$1 triplet=$2; shift 2
  # Configured again when the options changed (a build folder kept from before).
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.qonet-options" 2>/dev/null)" != "$*" ]; then
    step "configuring ${dir##*/} ($triplet)"
    # A folder configured before starts afresh, so no value its old options chose stays cached.
    local fresh=()
    [ -f "$dir/CMakeCache.txt" ] && fresh=(--fresh)
    cmake "${fresh[@]}" -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$triplet.cmake" \
      -DQONET_DEPS_CACHE="$CACHE" "$@" >/dev/null
    echo "$*" > "$dir/.qonet-options"
  fi
}
build() { # dir what [target...]
  local dir=$1 what=$2; shift 2
  local target_args=()
  [ "$#" -gt 0 ] && target_args=(--target "$@")
  cmake --build "$dir" "${target_args[@]}" | build_progress "${dir##*/}" "building $what"
}
configure_x64() {
  configure "$BUILD/x64" x86_64-w64-mingw32 -DQONET_X86_BUILD_DIR="$BUILD/x86" -DQONET_FUZZ_BUILD_DIR="$BUILD/fuzz"
}

if [ "${#targets[@]}" -gt 0 ]; then
  configure_x64
  build "$BUILD/x64" "x64: ${targets[*]}" "${targets[@]}"
  exit 0
fi

# The 32-bit build: the launcher as it ships, and its test programs, which the
# 64-bit build's CTest runs under WoW64 beside the 64-bit stand-ins.
configure "$BUILD/x86" i686-w64-mingw32 -DQONET_TESTS=ON -DQONET_X64_BUILD_DIR="$BUILD/x64"
build "$BUILD/x86" "x86 (the 32-bit launcher and its tests)"

if [ -f "$ROOT/fuzz/CMakeLists.txt" ]; then
  if [ ! -f "$BUILD/fuzz/build.ninja" ]; then
    step "configuring fuzz (native, clang-$QONET_LLVM)"
    cmake -S "$ROOT/fuzz" -B "$BUILD/fuzz" -G Ninja -DCMAKE_C_COMPILER="clang-$QONET_LLVM" \
      -DCMAKE_CXX_COMPILER="clang++-$QONET_LLVM" >/dev/null
  fi
  build "$BUILD/fuzz" "fuzz (the native fuzz targets)"
fi

configure_x64
build "$BUILD/x64" "x64 (the libraries, the 64-bit launcher, tests and fixtures)"
