#!/usr/bin/env bash
# The Debian releases the scripts know, and the tool versions each one brings:
# the one place a tool's version is written.
#   source scripts/release.sh   sets the values below (a release it does not know stops the script)
#   scripts/release.sh llvm     prints QONET_LLVM (for CMake and the Python scripts)
#
#   QONET_RELEASE        the release's code name
#   QONET_LLVM           LLVM's major version: clang, lld and the llvm tools are named <tool>-QONET_LLVM
#   QONET_LLVM_PACKAGES  its packages for the fuzz build and the studio games, with the package
#                        that holds its fuzzer and sanitizer runtimes where the release splits it out
QONET_RELEASE=$(. /etc/os-release && echo "${ID:-}/${VERSION_CODENAME:-}")
case $QONET_RELEASE in
  debian/bookworm) QONET_LLVM=14; qonet_llvm_runtime=libfuzzer ;;    # Debian 12
  # Debian 13: the runtimes are only a Recommends of clang there, which the set-up does not install.
  debian/trixie)   QONET_LLVM=19; qonet_llvm_runtime=libclang-rt ;;
  *)
    echo "release: $(. /etc/os-release && echo "${PRETTY_NAME:-$QONET_RELEASE}") is not a release these scripts know (Debian 12 bookworm, Debian 13 trixie)" >&2
    exit 1 ;;
esac
QONET_RELEASE=${QONET_RELEASE#*/}
# shellcheck disable=SC2034  # read by the scripts that source this file
QONET_LLVM_PACKAGES=("clang-$QONET_LLVM" "lld-$QONET_LLVM" "llvm-$QONET_LLVM" "$qonet_llvm_runtime-$QONET_LLVM-dev")
unset qonet_llvm_runtime

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1:-} in
    llvm) echo "$QONET_LLVM" ;;
    *) echo "usage: $0 llvm" >&2; exit 2 ;;
  esac
fi
