#!/usr/bin/env bash
# Cross-builds the third-party libraries from Debian's source packages (with Debian's
# patches applied) into a cache outside the clone, one prefix per target triplet.
# Each build is stamped with the Debian version it came from, so a warm run does nothing.
#
#   scripts/deps.sh            both targets
#   scripts/deps.sh TRIPLET    one target (the demo needs only x86_64-w64-mingw32)
#   scripts/deps.sh --no-gtest [TRIPLET]   without googletest (the demo and scripts/package.sh run no test program)
#   QONET_DEPS_CACHE=/path     cache folder (default: ~/.cache/qonet-deps)
set -euo pipefail
want_gtest=1
[ "${1:-}" = --no-gtest ] && { want_gtest=0; shift; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/progress.sh"
source "$ROOT/scripts/release.sh"
source "$ROOT/scripts/apt-sources.sh"
CACHE=${QONET_DEPS_CACHE:-$HOME/.cache/qonet-deps}
SRC=$CACHE/src
JOBS=$(nproc)
TRIPLETS=(x86_64-w64-mingw32 i686-w64-mingw32)
[ "$#" -gt 0 ] && TRIPLETS=("$@")
mkdir -p "$SRC" "$CACHE/logs"

# Source package -> folder name prefix inside the package.
declare -A SRCPKG_DIR=([curl]=curl [cjson]=cjson [libjsoncpp]=libjsoncpp [tinyxml]=tinyxml)

# The version of each source package the project names for a release whose own
# cannot be fetched from the configured archive (the archive lacked the Debian
# files of some Debian 13 packages), with the SHA-256 of its .dsc. It comes from
# the pool of the release's archive through apt's own downloader; the .dsc's
# checksums guard every other file, and dpkg-source checks them again.
declare -A FALLBACK=(
  [curl]="8.14.1-2+deb13u5 9a9a2c95cdc8b5d76892c70858f25eaf2dc0b0a475a1e43e0b4ad428414752df"
  [cjson]="1.7.18-3.1+deb13u1 57b560dc195f857987986588ba2eb05f5f30d409c8dc715decfb582d5e56ecbf"
  [libjsoncpp]="1.9.5-4 04ebf5df2f9336f2c8959258b922fd4a9de9b77a0cf19139939a5d4c30ab762b"
  [tinyxml]="2.6.2-6+deb12u1 1f1500f6ff3c627327ebe3fffa702ab3ccc0cd8af0b2cd046bad5cde5f538f5f"
)

src_version() { # newest version of a source package apt knows
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -n1
}

declare -A VERSION
for pkg in "${!SRCPKG_DIR[@]}"; do
  VERSION[$pkg]=$(src_version "$pkg")
  [ -n "${VERSION[$pkg]}" ] || { echo "deps: apt knows no source package '$pkg' (is there a deb-src entry?)" >&2; exit 1; }
done
GTEST_VERSION=$(dpkg-query -W -f='${Version}' googletest)

upstream() { local v=${1#*:}; echo "${v%-*}"; }
src_dir() { echo "$SRC/$1-${VERSION[$1]}"; }
# Marks a release's version that could not be fetched, so a warm run takes the fallback at once.
unfetchable() { echo "$SRC/.unfetchable-$1-${VERSION[$1]}"; }

use_fallback() {
  local pkg=$1 own=${VERSION[$1]}
  VERSION[$pkg]=${FALLBACK[$pkg]%% *}
  echo "deps: $pkg $own, $QONET_RELEASE's, cannot be fetched from the configured archive: using $pkg ${VERSION[$pkg]}" >&2
}
for pkg in "${!SRCPKG_DIR[@]}"; do
  [ ! -e "$(unfetchable "$pkg")" ] || use_fallback "$pkg"
done

# The fallback version's .dsc and the files it lists, from the pool of the
# release's archive, each checked against its SHA-256.
fetch_fallback() { # pkg dir
  local pkg=$1 dir=$2 archive pool dsc sum name
  archive=$(configured_entries | awk -v s="$QONET_RELEASE" '$2 == s {print $1; exit}')
  [ -n "$archive" ] || { echo "deps: no configured Debian entry for $QONET_RELEASE in the apt sources" >&2; return 1; }
  case $pkg in lib*) pool=${pkg:0:4} ;; *) pool=${pkg:0:1} ;; esac
  pool=${archive%/}/pool/main/$pool/$pkg
  dsc=${pkg}_${VERSION[$pkg]#*:}.dsc
  download "$pool/$dsc" "$dir/$dsc" "${FALLBACK[$pkg]#* }" || return 1
  awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on && NF == 3' "$dir/$dsc" |
    while read -r sum _ name; do
      download "$pool/$name" "$dir/$name" "$sum" || exit 1
    done
}
download() { /usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file "$1" "$2" "SHA256:$3"; }

fetch_sources() {
  local want=() all=() pkg
  for pkg in "${!SRCPKG_DIR[@]}"; do
    [ -f "$(src_dir "$pkg")/.extracted" ] || want+=("$pkg")
  done
  [ "${#want[@]}" -gt 0 ] || return 0
  # cJSON is only unpacked: the channel library compiles its source itself.
  step "dependencies: fetching the Debian sources of ${want[*]} (cjson is compiled into libQoNet)"
  ticker_start "dependencies: fetching and unpacking"
  # A fetch that fails leaves nothing behind.
  dl=$(mktemp -d "$SRC/dl.XXXXXX")
  trap 'rm -rf "$dl"' EXIT
  for pkg in "${want[@]}"; do all+=("$pkg=${VERSION[$pkg]}"); done
  if apt_source "${all[@]}"; then
    for pkg in "${want[@]}"; do extract "$pkg"; done
  else
    # One at a time: a release's version whose files the archive does not have
    # (404) gives way to the fallback; any other failure stops.
    for pkg in "${want[@]}"; do
      rm -rf "${dl:?}"/*
      if apt_source "$pkg=${VERSION[$pkg]}"; then
        extract "$pkg"
        continue
      fi
      if ! grep -q ' 404 ' "$FETCH_LOG" || [ "${VERSION[$pkg]}" = "${FALLBACK[$pkg]%% *}" ]; then
        fetch_failed "$pkg"
      fi
      touch "$(unfetchable "$pkg")"
      use_fallback "$pkg"
      [ ! -f "$(src_dir "$pkg")/.extracted" ] || continue
      rm -rf "${dl:?}"/*
      fetch_fallback "$pkg" "$dl" > "$FETCH_LOG" 2>&1 || fetch_failed "$pkg"
      extract "$pkg"
    done
  fi
  rm -rf "$dl"
  trap - EXIT
  ticker_stop
}
FETCH_LOG=$CACHE/logs/fetch.log
apt_source() { (cd "$dl" && apt-get source -qq --download-only -o APT::Sandbox::User=root "$@") > "$FETCH_LOG" 2>&1; }
fetch_failed() {
  echo "deps: fetching the source package $1 ${VERSION[$1]} failed; the end of $FETCH_LOG:" >&2
  tail -n 5 "$FETCH_LOG" >&2
  exit 1
}
extract() { # the one source package fetched into $dl, with Debian's patches applied
  local pkg=$1 dest dsc; dest=$(src_dir "$pkg")
  dsc=$(ls "$dl/${pkg}_"*.dsc | head -n1)
  rm -rf "$dest"
  dpkg-source -q -x "$dsc" "$dest" >/dev/null 2>&1 || { rm -rf "$dest"; echo "deps: unpacking $dsc failed" >&2; return 1; }
  rm -f "$SRC"/*.orig.tar.* "$SRC"/*.debian.tar.*   # links dpkg-source leaves beside the tree
  touch "$dest/.extracted"
}

stamp_ok() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }

seed_name() { # curl's configure results depend on the compiler and the MinGW headers only
  local t=$1; local h
  h=$( { "$t-gcc-posix" --version | head -n1; dpkg-query -W -f='${Version}' "mingw-w64-${t%%-*}-dev" 2>/dev/null || true; } | sha1sum | cut -c1-10)
  echo "$ROOT/cmake/seeds/curl-$(upstream "${VERSION[curl]}")-$t-$h.cmake"
}

build_curl() {
  local t=$1; local prefix=$CACHE/$t b=$CACHE/build/$t/curl seed
  seed=$(seed_name "$t")
  rm -rf "$b"; mkdir -p "$b"
  local seed_arg=()
  [ -f "$seed" ] && seed_arg=(-C "$seed")
  cmake -S "$(src_dir curl)" -B "$b" -G Ninja "${seed_arg[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$t.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DENABLE_MANUAL=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_NGHTTP2=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBPSL=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_UNICODE=ON \
    -DCURL_ZLIB=ON -DZLIB_LIBRARY="/usr/$t/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$t/include"
  if [ ! -f "$seed" ]; then   # first configure with this toolchain: keep its check results
    mkdir -p "$(dirname "$seed")"
    { echo "# Saved configure checks of curl for $t; a changed toolchain gets a new file."
      grep -E '^(HAVE_|SIZEOF_|USE_WINCRYPT|CURL_SIZEOF|CURL_TYPEOF)[A-Za-z0-9_]*:INTERNAL=' "$b/CMakeCache.txt" \
        | sed -E 's/^([^:]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'; } > "$seed"
  fi
  cmake --build "$b" -j "$JOBS"
  cmake --install "$b" >/dev/null
}

build_jsoncpp() {
  local t=$1; local prefix=$CACHE/$t b=$CACHE/build/$t/jsoncpp
  rm -rf "$b"; mkdir -p "$b"
  cmake -S "$(src_dir libjsoncpp)" -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$t.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
    -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF -DJSONCPP_WITH_CMAKE_PACKAGE=OFF
  cmake --build "$b" -j "$JOBS"
  cmake --install "$b" >/dev/null
}

build_tinyxml() { # no cross build system of its own: four files
  local t=$1; local prefix=$CACHE/$t s; s=$(src_dir tinyxml)
  local b=$CACHE/build/$t/tinyxml
  rm -rf "$b"; mkdir -p "$b" "$prefix/lib" "$prefix/include"
  for f in tinyxml tinystr tinyxmlerror tinyxmlparser; do
    "$t-g++-posix" -O2 -DTIXML_USE_STL -c "$s/$f.cpp" -o "$b/$f.o"
  done
  rm -f "$prefix/lib/libtinyxml.a"
  "$t-ar" rcs "$prefix/lib/libtinyxml.a" "$b"/*.o
  cp "$s/tinyxml.h" "$s/tinystr.h" "$prefix/include/"
}

build_gtest() { # from the sources of Debian's googletest package
  local t=$1; local prefix=$CACHE/$t b=$CACHE/build/$t/gtest
  rm -rf "$b"; mkdir -p "$b"
  cmake -S /usr/src/googletest -B "$b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$t.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
  cmake --build "$b" -j "$JOBS"
  cmake --install "$b" >/dev/null
}

# The cJSON source is compiled into the channel library itself; it only needs extracting.
fetch_sources
ln -sfn "$(src_dir cjson)" "$SRC/cjson"

# Every stale build starts at once (each one mostly waits on its configure checks);
# each says when it is done.
todo_names=(); todo_stamps=(); todo_versions=(); todo_commands=()
cached=0
want_step() { # name stampfile version function args...
  if stamp_ok "$2" "$3"; then cached=$((cached + 1)); return 0; fi
  todo_names+=("$1"); todo_stamps+=("$2"); todo_versions+=("$3"); shift 3; todo_commands+=("$*")
}

for t in "${TRIPLETS[@]}"; do
  mkdir -p "$CACHE/$t"
  want_step "curl for $t"    "$CACHE/$t/.curl"    "${VERSION[curl]}"       build_curl "$t"
  want_step "jsoncpp for $t" "$CACHE/$t/.jsoncpp" "${VERSION[libjsoncpp]}" build_jsoncpp "$t"
  want_step "tinyxml for $t" "$CACHE/$t/.tinyxml" "${VERSION[tinyxml]}"    build_tinyxml "$t"
  [ "$want_gtest" = 0 ] || want_step "googletest for $t" "$CACHE/$t/.gtest" "$GTEST_VERSION" build_gtest "$t"
done

total=${#todo_names[@]}
if [ "$total" = 0 ]; then
  step "dependencies: all $cached cached in $CACHE"
  exit 0
fi
# What is built, by name: the fetch line above names source packages.
names=() for_triplets=()
for name in "${todo_names[@]}"; do
  case " ${names[*]} " in *" ${name%% for *} "*) ;; *) names+=("${name%% for *}") ;; esac
  case " ${for_triplets[*]} " in *" ${name##* for } "*) ;; *) for_triplets+=("${name##* for }") ;; esac
done
step "dependencies: building ${names[*]} for ${for_triplets[*]}: $total builds ($cached cached) at once; logs in $CACHE/logs"
declare -A name_of
for i in "${!todo_names[@]}"; do
  log=$CACHE/logs/${todo_names[$i]// for /-}.log
  # shellcheck disable=SC2086  # the command is a function name and plain words
  ( set -e; ${todo_commands[$i]}; echo "${todo_versions[$i]}" > "${todo_stamps[$i]}" ) > "$log" 2>&1 &
  name_of[$!]=${todo_names[$i]}
done

started=$SECONDS built=0 failed=0
ticker_start "dependencies"
while [ "${#name_of[@]}" -gt 0 ]; do
  pid=
  if wait -n -p pid "${!name_of[@]}"; then status=0; else status=$?; fi
  [ -n "$pid" ] || { echo "deps: no dependency build left to wait for" >&2; exit 1; }
  name=${name_of[$pid]}
  unset "name_of[$pid]"
  built=$((built + 1))
  if [ "$status" = 0 ]; then
    detail "$built of $total built: $name ($((SECONDS - started)) s)"
  else
    log=$CACHE/logs/${name// for /-}.log
    echo "deps: building $name failed; last lines of $log:" >&2
    tail -n 30 "$log" >&2
    failed=1
  fi
done
ticker_stop
exit $failed
