#!/usr/bin/env bash
# Runs the README's test command (scripts/test.sh) on a clone of the current
# commit inside a fresh root of another Debian release, made on this machine:
#   scripts/test-release.sh trixie                  what CI runs
#   scripts/test-release.sh trixie scripts/demo.sh  another command of the clone
# The root comes from debootstrap (minimal variant) with the archive of the
# machine's configured apt sources, and gets that release's entries of the same
# archives; scripts/test.sh then does the whole set-up inside it, as on a new
# machine of that release. The root shares this machine's kernel, so the
# binfmt_misc entry for 32-bit programs (registered with F) serves it too;
# one that the root's set-up registered (none was there) goes with the root.
# Kept between runs, outside the clone, one folder per release (nothing of the
# host's own caches is mixed in): the downloaded packages, the dependency cache
# and the compiler cache, so a run with nothing new builds nothing again there.
#   QONET_RELEASE_CACHE   default ~/.cache/qonet-release
#   QONET_RELEASE_WORK    where the root is made (default /var/tmp/qonet-release; about 7 GB)
# The root, its mounts and every process in it are gone when the script ends,
# however it ends.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/progress.sh"
source "$ROOT/scripts/release.sh"
source "$ROOT/scripts/apt-sources.sh"
source "$ROOT/scripts/cost.sh"

release=${1:-}
[ -n "$release" ] || { echo "usage: $0 RELEASE [COMMAND...]   (a Debian code name, e.g. trixie)" >&2; exit 2; }
shift
command=("$@")
[ "${#command[@]}" -gt 0 ] || command=(scripts/test.sh)
host=$QONET_RELEASE
CACHE=${QONET_RELEASE_CACHE:-$HOME/.cache/qonet-release}/$release
WORK=${QONET_RELEASE_WORK:-/var/tmp/qonet-release}
commit=$(git -C "$ROOT" rev-parse HEAD)

if ! command -v debootstrap >/dev/null; then
  step "test-release: installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi
# The release's entries: those of this machine's release with the code name changed.
sources=$(derived_sources deb "$host=$release" "$host-updates=$release-updates" "$host-security=$release-security")
[ -n "$sources" ] || { echo "test-release: no configured Debian entry for $host in the apt sources" >&2; exit 1; }
archive=$(awk '/^URIs:/ {print $2; exit}' <<<"$sources")

mkdir -p "$CACHE/debootstrap" "$CACHE/archives/partial" "$CACHE/deps" "$CACHE/ccache" "$WORK"
root=$(mktemp -d "$WORK/$release.XXXXXX")
chmod 755 "$root"   # the root's own /: its system users (apt's _apt) must reach their files

# Every process whose root is in the new root, and every mount under it, deepest first.
processes_in_root() {
  find /proc -mindepth 2 -maxdepth 2 -path '/proc/[0-9]*/root' -lname "$root" 2>/dev/null | cut -d/ -f3
}
mounts_in_root() {
  awk -v r="$root" '$5 == r || index($5, r "/") == 1 {print $5}' /proc/self/mountinfo | sort -r
}
BINFMT_ENTRY=/proc/sys/fs/binfmt_misc/qonet-i386   # scripts/setup-machine.sh's entry
binfmt_before=0
[ ! -e "$BINFMT_ENTRY" ] || binfmt_before=1
child=   # the long step running in the background
process_tree() { # a process and all its descendants
  ps -e -o pid=,ppid= | awk -v top="$1" '{parent[$1] = $2} END {
    for (p in parent) { q = p; while (q != "" && q != top && q in parent && q != parent[q]) q = parent[q]; if (q == top) print p } }'
}
cleanup() {
  local status=$? pids
  trap - EXIT INT TERM
  # Every step below must run, whatever one of them returns (find over /proc
  # fails when a process ends under it, and pipefail would then end us here).
  set +e
  if [ -n "$child" ]; then   # it and every process under it
    pids=$(process_tree "$child")
    # shellcheck disable=SC2086  # a list of process ids
    kill -TERM $pids 2>/dev/null || true
    wait "$child" 2>/dev/null || true
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
  fi
  pids=$(processes_in_root)
  if [ -n "$pids" ]; then
    # shellcheck disable=SC2086  # a list of process ids
    kill -TERM $pids 2>/dev/null || true
    for _ in $(seq 50); do [ -z "$(processes_in_root)" ] && break; sleep 0.1; done
    pids=$(processes_in_root)
    # shellcheck disable=SC2086
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
    sleep 0.2
  fi
  local m
  for m in $(mounts_in_root); do umount "$m" 2>/dev/null || umount -l "$m" || true; done
  # F keeps the registered interpreter open: one from the root would outlive it.
  if [ "$binfmt_before" = 0 ] && [ -e "$BINFMT_ENTRY" ]; then echo -1 > "$BINFMT_ENTRY" || true; fi
  if [ -n "$(mounts_in_root)" ]; then
    echo "test-release: $root keeps mounts ($(mounts_in_root | tr '\n' ' ')); it is left in place" >&2
  else
    # A process of debootstrap that was just ending may still write a file: until it stays gone.
    for _ in $(seq 10); do
      rm -rf "$root" 2>/dev/null || true
      sleep 1
      [ -e "$root" ] || break
    done
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

started=$SECONDS
step "test-release: a fresh Debian $release root in $root (debootstrap from $archive)"
# Each long step runs in the background, so a signal to this script cleans up
# at once rather than after the step.
# git: whoever runs the README's commands has cloned the project with it.
cost_phase "debian $release: the root (debootstrap)" \
  debootstrap --variant=minbase --include=git --cache-dir="$CACHE/debootstrap" "$release" "$root" "$archive" \
  > "$CACHE/debootstrap.log" 2>&1 &
child=$!
wait "$child" || { tail -n 20 "$CACHE/debootstrap.log" >&2; exit 1; }
child=
detail "made in $((SECONDS - started)) s"

: > "$root/etc/apt/sources.list"
printf '%s' "$sources" > "$root/etc/apt/sources.list.d/debian.sources"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount -t proc proc "$root/proc"
# With its submounts: the cost table's control groups are under /sys/fs/cgroup.
mount --rbind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/dev/shm"
mount -t binfmt_misc binfmt_misc "$root/proc/sys/fs/binfmt_misc"
# The packages apt downloads inside the root are kept for the next run.
mount --bind "$CACHE/archives" "$root/var/cache/apt/archives"
# So are the dependencies and the objects its builds make (scripts/deps.sh, ccache).
mkdir -p "$root/root/.cache/qonet-deps" "$root/root/.cache/ccache"
mount --bind "$CACHE/deps" "$root/root/.cache/qonet-deps"
mount --bind "$CACHE/ccache" "$root/root/.cache/ccache"

git clone -q --no-checkout "$ROOT" "$root/qonet"
git -C "$root/qonet" checkout -q --detach "$commit"

step "test-release: ${command[*]} of $(git -C "$ROOT" log -1 --format='%h %s' | cut -c1-50) inside the $release root"
# The run's cost rows are kept inside the root and added to ours, named for the release.
inner_cost=${QONET_COST_FILE:+/qonet-cost.tsv}
env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  TERM="${TERM:-dumb}" ${CI:+CI="$CI"} ${inner_cost:+QONET_COST_FILE="$inner_cost"} \
  chroot "$root" /bin/bash -c 'cd /qonet && exec "$@"' bash "${command[@]}" &
child=$!
status=0
wait "$child" || status=$?
child=
if [ -n "$inner_cost" ] && [ -f "$root$inner_cost" ]; then
  sed -E "s/^(within )?/\1debian $release: /" "$root$inner_cost" >> "$QONET_COST_FILE"
fi
[ "$status" = 0 ] || exit "$status"
step "test-release: ${command[*]} passed on Debian $release in $((SECONDS - started)) s"
