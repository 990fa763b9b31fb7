#!/usr/bin/env bash
# Sets up the machine, builds the dependencies and both architectures.
#   scripts/build.sh             everything: the 32-bit build, the fuzz targets, the 64-bit build and its tests
#   scripts/build.sh TARGET...   only these targets and what they need: TARGET of the 64-bit build,
#                                x86:TARGET of the 32-bit build, fuzz:TARGET of the fuzz build
#                                (all: the whole build); only 64-bit targets: no 32-bit set-up
#                                or dependencies (the demo's way)
#   scripts/build.sh --no-tests TARGET...   the same without googletest (the demo builds no test)
#   scripts/build.sh --configure only sets up the 64-bit side and configures the 64-bit build
#   QONET_BUILD_DIR   build folder (default: build/ in the clone)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/progress.sh"
source "$ROOT/scripts/release.sh"
source "$ROOT/scripts/cost.sh"
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
CACHE=${QONET_DEPS_CACHE:-$HOME/.cache/qonet-deps}
tests=1 configure_only=0
case ${1:-} in
  --no-tests) tests=0; shift ;;
  --configure) configure_only=1; shift ;;
esac
targets=("$@")
x64_targets=() x86_targets=() fuzz_targets=()
for target in "${targets[@]}"; do
  case $target in
    x86:*) x86_targets+=("${target#x86:}") ;;
    fuzz:*) fuzz_targets+=("${target#fuzz:}") ;;
    *) x64_targets+=("$target") ;;
  esac
done
# Everything, or only 64-bit targets (and fuzz ones, which are native).
want32=1
if [ "$configure_only" = 1 ] || { [ "${#targets[@]}" -gt 0 ] && [ "${#x86_targets[@]}" = 0 ]; }; then
  want32=0
fi

setup_args=()
# The demo's build (no tests): no 32-bit set-up and no LLVM.
[ "$tests" = 0 ] && [ "$want32" = 0 ] && setup_args=(--demo)
cost_phase "set-up (packages)" "$ROOT/scripts/setup-machine.sh" "${setup_args[@]}"
mkdir -p "$CACHE"
deps_args=()
[ "$tests" = 0 ] && deps_args=(--no-gtest)
[ "$want32" = 0 ] && deps_args+=(x86_64-w64-mingw32)
# One dependency build at a time, even when several clones build at once.
flock -n "$CACHE/.lock" true || step "dependencies: waiting for another clone's dependency build"
cost_phase "dependencies" flock "$CACHE/.lock" "$ROOT/scripts/deps.sh" "${deps_args[@]}"

configure() { # dir toolchain extra...
  local dir=$1 triplet=$2; shift 2
  # Configured again when the options changed (a build folder kept from before).
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.qonet-options" 2>/dev/null)" != "$*" ]; then
    step "configuring ${dir##*/} ($triplet)"
    # A folder configured before starts afresh, so no value its old options chose stays cached.
    local fresh=()
    [ -f "$dir/CMakeCache.txt" ] && fresh=(--fresh)
    with_ticker "configuring ${dir##*/}" cmake "${fresh[@]}" -S "$ROOT" -B "$dir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$triplet.cmake" -DQONET_DEPS_CACHE="$CACHE" "$@" >/dev/null || return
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
  local gtest=()
  # Without googletest (the demo's build) no test program is defined.
  [ -f "$CACHE/x86_64-w64-mingw32/.gtest" ] || gtest=(-DQONET_GTEST=OFF)
  configure "$BUILD/x64" x86_64-w64-mingw32 -DQONET_X86_BUILD_DIR="$BUILD/x86" -DQONET_FUZZ_BUILD_DIR="$BUILD/fuzz" \
    "${gtest[@]}"
}
configure_x86() {
  configure "$BUILD/x86" i686-w64-mingw32 -DQONET_TESTS=ON -DQONET_X64_BUILD_DIR="$BUILD/x64"
}
configure_fuzz() {
  if [ ! -f "$BUILD/fuzz/build.ninja" ]; then
    step "configuring fuzz (native, clang-$QONET_LLVM)"
    with_ticker "configuring fuzz" cmake -S "$ROOT/fuzz" -B "$BUILD/fuzz" -G Ninja -DCMAKE_C_COMPILER="clang-$QONET_LLVM" \
      -DCMAKE_CXX_COMPILER="clang++-$QONET_LLVM" >/dev/null || return
  fi
}

if [ "$configure_only" = 1 ]; then
  configure_x64
  exit 0
fi
if [ "${#targets[@]}" -gt 0 ]; then
  if [ "${#x86_targets[@]}" -gt 0 ]; then
    configure_x86
    build "$BUILD/x86" "x86: ${x86_targets[*]}" "${x86_targets[@]}"
  fi
  if [ "${#fuzz_targets[@]}" -gt 0 ]; then
    configure_fuzz
    build "$BUILD/fuzz" "fuzz: ${fuzz_targets[*]}" "${fuzz_targets[@]}"
  fi
  if [ "${#x64_targets[@]}" -gt 0 ]; then
    configure_x64
    build "$BUILD/x64" "x64: ${x64_targets[*]}" "${x64_targets[@]}"
  fi
  exit 0
fi

# The 32-bit build: the launcher as it ships, and its test programs, which the
# 64-bit build's CTest runs under WoW64 beside the 64-bit stand-ins.
build_x86() { configure_x86 && build "$BUILD/x86" "x86 (the 32-bit launcher and its tests)"; }
cost_phase "build x86" build_x86

if [ -f "$ROOT/fuzz/CMakeLists.txt" ]; then
  build_fuzz() { configure_fuzz && build "$BUILD/fuzz" "fuzz (the native fuzz targets)"; }
  cost_phase "build fuzz" build_fuzz
fi

build_x64() { configure_x64 && build "$BUILD/x64" "x64 (the libraries, the 64-bit launcher, tests and fixtures)"; }
cost_phase "build x64" build_x64
