#!/usr/bin/env bash
# Installs what the build and the tests need; quick when all is present.
# Every package archive address comes from the machine's configured apt sources.
#   the Debian packages (64-bit and 32-bit tools, Wine, Xvfb, test tools)
#   deb-src entries for the dependency builds, derived from the configured entries
#   32-bit Wine (wine32:i386 beside wine64: WoW64 prefixes run both architectures)
#   qemu-i386 10 from the release's backports suite, registered with binfmt_misc,
#   because the kernel here does not run 32-bit programs itself
#   --no-32bit: leaves out the 32-bit set-up (the demo runs 64-bit programs only)
set -euo pipefail
source "$(dirname "$0")/progress.sh"
want32=1
[ "${1:-}" = --no-32bit ] && want32=0

say() { step "set-up: $*"; }

PACKAGES=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine64 xvfb xauth cmake ninja-build dpkg-dev googletest python3 openssl
  python3-pytest python3-websockets clang-14 libfuzzer-14-dev libjsoncpp-dev zlib1g-dev llvm-14 lld-14
)
# The 32-bit Wine loader and its libraries.
PACKAGES_I386=(
  wine32:i386
)

QEMU_DIR=/usr/local/lib/qonet
QEMU=$QEMU_DIR/qemu-i386
QEMU_MAJOR=10
BINFMT=/proc/sys/fs/binfmt_misc
BINFMT_NAME=qonet-i386

. /etc/os-release
CODENAME=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}

# Prints the configured "deb" entries as "uri suite components|signed-by",
# from one-line lists and deb822 .sources files alike (disabled ones skipped).
configured_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '
      /^[ \t]*deb[ \t]/ {
        signed = ""; i = 2
        if ($2 ~ /^\[/) {
          opts = ""
          for (; i <= NF; i++) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } }
          if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
        }
        uri = $i; suite = $(i + 1); comps = ""
        for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
        print uri " " suite " " comps "|" signed
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(   n, m, a, b, x, y) {
        if (types ~ /(^| )deb( |$)/ && enabled !~ /^[Nn]o/ && uris != "" && suites != "") {
          n = split(uris, a, " "); m = split(suites, b, " ")
          for (x = 1; x <= n; x++) for (y = 1; y <= m; y++) print a[x] " " b[y] " " comps "|" signed
        }
        types = uris = suites = comps = signed = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key)
        val = $0; sub(/^[^:]*:[ \t]*/, "", val); gsub(/[ \t]+/, " ", val)
        if (key == "types") types = val
        else if (key == "uris") uris = val
        else if (key == "suites") suites = val
        else if (key == "components") comps = val
        else if (key == "signed-by") signed = val
        else if (key == "enabled") enabled = val
      }
      END { flush() }' "$f"
  done
}

# deb822 stanzas of the given type for the configured entries of the given suites,
# each under a new suite name: "type old=new ..." ("old" alone keeps the name).
derived_sources() {
  local type=$1; shift
  local entries map line uri suite comps signed from to
  entries=$(configured_entries)
  for map in "$@"; do
    from=${map%%=*}; to=${map#*=}
    while IFS= read -r line; do
      [ -n "$line" ] || continue
      signed=${line#*|}; line=${line%%|*}
      read -r uri suite comps <<<"$line"
      [ "$suite" = "$from" ] || continue
      printf 'Types: %s\nURIs: %s\nSuites: %s\nComponents: %s\n' "$type" "$uri" "$to" "$comps"
      [ -n "$signed" ] && printf 'Signed-By: %s\n' "$signed"
      printf '\n'
      break
    done <<<"$entries"
  done
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

need_update=0

if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  src=$(derived_sources deb-src "$CODENAME" "$CODENAME-updates" "$CODENAME-security")
  [ -n "$src" ] || { echo "setup: no configured Debian entry for $CODENAME in the apt sources" >&2; exit 1; }
  say "adding deb-src entries derived from the configured sources"
  printf '%s' "$src" > /etc/apt/sources.list.d/qonet-deb-src.sources
  need_update=1
fi

[ "$want32" = 1 ] || PACKAGES_I386=()
if [ "$want32" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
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

# qemu-i386 of the release's own qemu-user is far too slow for Wine (each 32-bit
# process spends a minute in its address-space set-up); the backports suite's
# version 10 starts one in about half a second. Only its qemu-i386 binary is
# taken: the package would register binfmt entries of its own.
[ "$want32" = 1 ] || exit 0

qemu_ok() { [ -x "$QEMU" ] && "$QEMU" --version 2>/dev/null | grep -q "version $QEMU_MAJOR\."; }
if ! qemu_ok; then
  say "32-bit set-up: qemu-i386 $QEMU_MAJOR from $CODENAME-backports"
  backports=$(derived_sources deb "$CODENAME=$CODENAME-backports")
  [ -n "$backports" ] || { echo "setup: no configured Debian entry for $CODENAME in the apt sources" >&2; exit 1; }
  tmp=$(mktemp -d)
  printf '%s' "$backports" > "$tmp/backports.sources"
  mkdir -p "$tmp/lists" "$tmp/archives/partial"
  # A private package list for the backports suite alone: the machine's own
  # sources stay as they are.
  apt_opts=(-o Dir::Etc::sourcelist="$tmp/backports.sources" -o Dir::Etc::sourceparts=- \
    -o Dir::State::Lists="$tmp/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
    -o APT::Get::List-Cleanup=0 -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" update -qq
  (cd "$tmp" && apt-get "${apt_opts[@]}" download -qq "qemu-user/$CODENAME-backports" >/dev/null)
  mkdir -p "$QEMU_DIR"
  dpkg-deb --fsys-tarfile "$tmp"/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 > "$QEMU.new"
  chmod 755 "$QEMU.new"
  mv "$QEMU.new" "$QEMU"
  rm -rf "$tmp"
  qemu_ok || { echo "setup: $QEMU is not qemu-i386 $QEMU_MAJOR" >&2; exit 1; }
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
