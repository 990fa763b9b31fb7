#!/usr/bin/env bash
# Fuzzes every native fuzz target for a while and keeps what it finds:
#   scripts/fuzz.sh [seconds] [target...]   (default: 60 s each, every target)
# Each target starts from its corpus in the repository, fuzz/seeds/<target>/.
# Inputs that reach code the corpus did not reach are merged into that folder
# (only those: the corpus stays small), and an input that crashes the target
# is saved there too, named crash-..., so the test run replays it from then on
# (fuzz_<target> in CTest) until the fault is fixed. Commit the new files.
# Targets run side by side, as many at a time as there are cores.
#   QONET_BUILD_DIR   build folder (default: build/ in the clone)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/progress.sh"
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
SECONDS_EACH=${1:-60}
[[ $SECONDS_EACH =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [seconds] [target...]" >&2; exit 2; }
shift $(($# > 0 ? 1 : 0))

targets=("$@")
if [ "${#targets[@]}" = 0 ]; then
  for src in "$ROOT"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
"$ROOT/scripts/build.sh" "${targets[@]/#/fuzz:}"

work=$(mktemp -d /tmp/qonet-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
jobs_max=$(nproc)
step "fuzzing ${#targets[@]} targets for $SECONDS_EACH s each, $jobs_max at a time; logs in $work"

fuzz_one() { # target: fuzz into a scratch folder, then merge the new finds into the corpus
  local name=$1 corpus=$ROOT/fuzz/seeds/$1 found=$work/$1
  mkdir -p "$corpus" "$found"
  local before; before=$(find "$corpus" -type f | wc -l)
  local status=0
  (cd "$work" && "$BUILD/fuzz/$name" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 \
      -artifact_prefix="$corpus/" -print_final_stats=1 "$found" "$corpus") > "$work/$name.log" 2>&1 || status=$?
  (cd "$work" && "$BUILD/fuzz/$name" -merge=1 -rss_limit_mb=2048 "$corpus" "$found") >> "$work/$name.log" 2>&1 || true
  local added=$(($(find "$corpus" -type f | wc -l) - before))
  if [ "$status" = 0 ]; then
    detail "$name: $added new inputs kept"
  else
    detail "$name: FAILED (exit $status); the input is in fuzz/seeds/$name/; last lines of its log:"
    tail -n 20 "$work/$name.log" | sed 's/^/      /' >&2
  fi
  return "$status"
}

failed=0
declare -A running=()
for name in "${targets[@]}"; do
  while [ "${#running[@]}" -ge "$jobs_max" ]; do
    pid=
    wait -n -p pid "${!running[@]}" || failed=1
    unset "running[$pid]"
  done
  fuzz_one "$name" &
  running[$!]=$name
done
for pid in "${!running[@]}"; do wait "$pid" || failed=1; done
[ "$failed" = 0 ] && step "fuzzing: no faults found" || step "fuzzing: faults found (see above)"
exit $failed
