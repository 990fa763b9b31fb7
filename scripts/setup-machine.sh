#!/usr/bin/env bash
# Installs what the build and the tests need; quick when all is present.
# Every package archive address comes from the machine's configured apt sources;
# every tool version from the release it runs on (scripts/release.sh).
#   the Debian packages (64-bit and 32-bit tools, Wine, Xvfb, test tools, LLVM)
#   deb-src entries for the dependency builds, derived from the configured entries
#   32-bit Wine (wine32:i386 beside wine64: WoW64 prefixes run both architectures)
#   qemu-i386 10 or later, registered with binfmt_misc, because the kernel here
#   does not run 32-bit programs itself
#   --demo: only what the demo needs: no 32-bit set-up and no LLVM (the fuzz
#   build and the studio games); the demo runs 64-bit programs only
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/progress.sh"
source "$ROOT/scripts/release.sh"
source "$ROOT/scripts/apt-sources.sh"
demo=0
[ "${1:-}" = --demo ] && demo=1

say() { step "set-up: $*"; }

PACKAGES=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine64 xvfb xauth cmake ninja-build ccache dpkg-dev googletest python3 openssl
  python3-pytest python3-websockets libjsoncpp-dev zlib1g-dev
)
[ "$demo" = 1 ] || PACKAGES+=("${QONET_LLVM_PACKAGES[@]}")
# The 32-bit Wine loader and its libraries.
PACKAGES_I386=(
  wine32:i386
)

QEMU_DIR=/usr/local/lib/qonet
QEMU=$QEMU_DIR/qemu-i386
QEMU_MIN=10   # older ones spend a minute of CPU in each 32-bit Wine process's address-space set-up
BINFMT=/proc/sys/fs/binfmt_misc
BINFMT_NAME=qonet-i386

CODENAME=$QONET_RELEASE

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

need_update=0

if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  src=$(derived_sources deb-src "$CODENAME" "$CODENAME-updates" "$CODENAME-security")
  [ -n "$src" ] || { echo "setup: no configured Debian entry for $CODENAME in the apt sources" >&2; exit 1; }
  say "adding deb-src entries derived from the configured sources"
  printf '%s' "$src" > /etc/apt/sources.list.d/qonet-deb-src.sources
  need_update=1
fi

[ "$demo" = 0 ] || PACKAGES_I386=()
if [ "$demo" = 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  say "32-bit set-up: adding the i386 architecture"
  dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${PACKAGES[@]}" "${PACKAGES_I386[@]}"; do
  installed "$p" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ] || [ "$need_update" = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  say "updating the package lists"
  apt-get update -qq
  if [ "${#missing[@]}" -gt 0 ]; then
    say "installing ${#missing[@]} of $(( ${#PACKAGES[@]} + ${#PACKAGES_I386[@]} )) packages: ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

[ "$demo" = 0 ] || exit 0

# qemu-i386 from the release's own qemu-user when that is version 10 or later,
# else from its backports suite (Debian 12's own 7.2 is far too slow for Wine).
# Only its qemu-i386 binary is taken: the package would register binfmt entries
# of its own.
qemu_major() { "$1" --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\)\..*/\1/p'; }
qemu_ok() { [ -x "$QEMU" ] && [ "$(qemu_major "$QEMU")" -ge "$QEMU_MIN" ] 2>/dev/null; }
if ! qemu_ok; then
  own=$(apt-cache policy qemu-user 2>/dev/null | awk '/Candidate:/ {print $2}')
  if [ -z "$own" ] || [ "$own" = "(none)" ]; then
    apt-get update -qq
    own=$(apt-cache policy qemu-user | awk '/Candidate:/ {print $2}')
  fi
  own_major=${own#*:}; own_major=${own_major%%.*}
  tmp=$(mktemp -d)
  if [ "$own_major" -ge "$QEMU_MIN" ] 2>/dev/null; then
    say "32-bit set-up: qemu-i386 $own from $CODENAME"
    (cd "$tmp" && apt-get download -qq -o APT::Sandbox::User=root qemu-user >/dev/null)
  else
    say "32-bit set-up: qemu-i386 from $CODENAME-backports ($CODENAME has $own)"
    backports=$(derived_sources deb "$CODENAME=$CODENAME-backports")
    [ -n "$backports" ] || { echo "setup: no configured Debian entry for $CODENAME in the apt sources" >&2; exit 1; }
    printf '%s' "$backports" > "$tmp/backports.sources"
    mkdir -p "$tmp/lists" "$tmp/archives/partial"
    # A private package list for the backports suite alone: the machine's own
    # sources stay as they are.
    apt_opts=(-o Dir::Etc::sourcelist="$tmp/backports.sources" -o Dir::Etc::sourceparts=- \
      -o Dir::State::Lists="$tmp/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
      -o APT::Get::List-Cleanup=0 -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
    apt-get "${apt_opts[@]}" update -qq
    (cd "$tmp" && apt-get "${apt_opts[@]}" download -qq "qemu-user/$CODENAME-backports" >/dev/null)
  fi
  mkdir -p "$QEMU_DIR"
  dpkg-deb --fsys-tarfile "$tmp"/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 > "$QEMU.new"
  chmod 755 "$QEMU.new"
  mv "$QEMU.new" "$QEMU"
  rm -rf "$tmp"
  qemu_ok || { echo "setup: $QEMU is not qemu-i386 $QEMU_MIN or later: $("$QEMU" --version 2>&1 | head -n1)" >&2; exit 1; }
fi

# binfmt_misc entries are machine-wide and gone after a reboot: check each run.
if [ ! -e "$BINFMT/register" ]; then
  say "32-bit set-up: mounting binfmt_misc"
  mount -t binfmt_misc binfmt_misc "$BINFMT"
fi
if ! grep -qx "interpreter $QEMU" "$BINFMT/$BINFMT_NAME" 2>/dev/null || ! grep -qx enabled "$BINFMT/$BINFMT_NAME"; then
  say "32-bit set-up: registering 32-bit programs with $QEMU"
  [ -e "$BINFMT/$BINFMT_NAME" ] && echo -1 > "$BINFMT/$BINFMT_NAME"
  # F: the interpreter is opened now, so it also serves programs started in other roots.
  printf ':%s:M::%s:%s:%s:FOCP\n' "$BINFMT_NAME" \
    '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00' \
    '\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' \
    "$QEMU" > "$BINFMT/register"
fi
