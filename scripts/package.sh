#!/usr/bin/env bash
# The SDK kit a game studio receives: dist/QoNet-SDK-<version>/ and its zip.
# The kit's binaries are the files the tests run: they come from the test
# builds' folders (build/x64, build/x86), where only the shipped targets are
# built here (no tests, fuzz targets or googletest); a folder not there yet is
# configured without the tests, which changes no shipped byte.
# The kit is made of a commit: a clone with uncommitted changes stops here,
# naming them. The same commit gives the same zip bytes from a clone or from
# an unpacked `git archive` of it (every entry carries the commit's time, or
# SOURCE_DATE_EPOCH; entries in sorted order).
#   QONET_BUILD_DIR   build folder (default: build/ in the clone)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd -P)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
CACHE=${QONET_DEPS_CACHE:-$HOME/.cache/qonet-deps}
source "$ROOT/scripts/progress.sh"

# Which commit: a clone's checked-out one, with nothing uncommitted, or the one
# git archive wrote into an unpacked source archive.
if [ "$(git -C "$ROOT" rev-parse --show-toplevel 2>/dev/null || true)" = "$ROOT" ]; then
  changes=$(git -C "$ROOT" status --porcelain --untracked-files=all)
  if [ -n "$changes" ]; then
    echo "package.sh: the tree has uncommitted changes, and a kit is made of a commit only." >&2
    echo "Commit or stash them first:" >&2
    printf '%s\n' "$changes" | sed 's/^/  /' >&2
    exit 1
  fi
  # git status says nothing of a file marked assume-unchanged (tag a lower-case
  # letter) or skip-worktree (S), however it was edited.
  hidden=$(git -C "$ROOT" ls-files -v | awk '$1 ~ /^[a-zS]$/ {
    print substr($0, 3) " (" ($1 == "S" ? "" : "assume-unchanged") ($1 == "s" ? ", " : "") ($1 ~ /[sS]/ ? "skip-worktree" : "") ")" }')
  if [ -n "$hidden" ]; then
    echo "package.sh: files are marked assume-unchanged or skip-worktree, so git shows none of their edits," >&2
    echo "and a kit is made of a commit only. Clear the marks (git update-index --no-assume-unchanged" >&2
    echo "--no-skip-worktree FILE) and commit or restore the files first:" >&2
    printf '%s\n' "$hidden" | sed 's/^/  /' >&2
    exit 1
  fi
  step "kit: from commit $(git -C "$ROOT" rev-parse --short=12 HEAD)"
else
  commit=$(sed -n 's/^\([0-9a-f]\{40\}\) [0-9]\{1,\}$/\1/p' "$ROOT/scripts/archive_commit.txt")
  if [ -z "$commit" ]; then
    echo "package.sh: $ROOT is neither a git clone nor an unpacked git archive of one" >&2
    exit 1
  fi
  step "kit: from a source archive of commit ${commit:0:12}"
fi

"$ROOT/scripts/setup-machine.sh"   # LLVM makes the MSVC import library
mkdir -p "$CACHE"
flock -n "$CACHE/.lock" true || step "dependencies: waiting for another clone's dependency build"
flock "$CACHE/.lock" "$ROOT/scripts/deps.sh" --no-gtest

ship() { # dir triplet
  local dir=$1 triplet=$2
  if [ ! -f "$dir/build.ninja" ]; then
    step "configuring ${dir##*/} ($triplet, without the tests)"
    local fresh=()
    [ -f "$dir/CMakeCache.txt" ] && fresh=(--fresh)
    cmake "${fresh[@]}" -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$triplet.cmake" \
      -DQONET_DEPS_CACHE="$CACHE" -DQONET_TESTS=OFF >/dev/null
    # scripts/build.sh configures the folder afresh for the tests.
    echo "-DQONET_TESTS=OFF" > "$dir/.qonet-options"
  fi
  cmake --build "$dir" --target shipped_binaries | build_progress "${dir##*/}" "building the shipped binaries of ${dir##*/}"
}
# The two architectures share nothing: they are configured and built side by side.
ship "$BUILD/x86" i686-w64-mingw32 &
x86_job=$!
ship "$BUILD/x64" x86_64-w64-mingw32 &
x64_job=$!
failed=0
wait "$x86_job" || failed=1
wait "$x64_job" || failed=1
[ "$failed" = 0 ] || exit 1

# The version is the project's one number (CMakeLists.txt: project(... VERSION)).
version=$(sed -n 's/^project(QoNet VERSION \([0-9.]*\) .*/\1/p' "$ROOT/CMakeLists.txt")
step "kit: assembling dist/QoNet-SDK-$version/ and its zip"
/usr/bin/python3 "$ROOT/scripts/make_kit.py" --x64 "$BUILD/x64" --x86 "$BUILD/x86" --version "$version" \
  --out "$ROOT/dist" --zip >/dev/null
echo "$ROOT/dist/QoNet-SDK-$version/"
echo "$ROOT/dist/QoNet-SDK-$version.zip"
