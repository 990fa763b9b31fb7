#!/usr/bin/env bash
# Runs a command with a private X display, a Wine prefix (Windows 10; WoW64,
# so 32-bit programs run beside 64-bit ones) and a persistent wineserver, and
# stops them afterwards.
#   WINEPREFIX   the prefix (default: a new one under /tmp); created when missing
#   QONET_PREFIX_TEMPLATE
#                a folder for a second, untouched prefix of the same kind, made
#                when missing before the persistent server starts: the
#                scenarios that need a Windows session of their own copy it
#                instead of making one each (see scenarios/launcher_fixture.py)
set -euo pipefail
source "$(dirname "$0")/progress.sh"

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
own_prefix=0
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d /tmp/qonet-wine.XXXXXX)
  own_prefix=1
fi
export WINEPREFIX
mkdir -p "$WINEPREFIX"

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64

# No test waits on a name lookup: the prefix's Internet settings send every
# host but the loopback address to a proxy on a closed loopback port, so a
# browser control that opens the platform's pages fails at once, without
# resolving the platform's name. (libcurl does not read these settings.)
INTERNET_SETTINGS='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
send_other_hosts_to_a_closed_proxy() {
  local value
  for value in "ProxyEnable /t REG_DWORD /d 1" "ProxyServer /d 127.0.0.1:9" "ProxyOverride /d 127.0.0.1"; do
    for _ in 1 2 3; do   # Wine's reg.exe now and then fails on a busy machine
      # shellcheck disable=SC2086  # the value's name, type and data as words
      "$WINE" reg add "$INTERNET_SETTINGS" /v $value /f </dev/null >/dev/null 2>&1 && break
    done
  done
}

xvfb_pid=
cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ "$own_prefix" = 1 ] && rm -rf "$WINEPREFIX"
  return 0
}
trap cleanup EXIT

# A private display: Xvfb picks a free number and reports it on fd 3. It never
# resets: by default it resets whenever its last client leaves, and a program
# connecting during the reset loses its connection, which Wine ends with exit
# code 1 and not a word.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"

# Initialise a prefix before the persistent server starts, and wait until the
# server has written the registry; the marker says it is complete. A prefix
# made while another prefix's persistent server runs may never start its RPC
# service, so both prefixes are made here, one after the other.
make_prefix() { # folder
  mkdir -p "$1"
  WINEPREFIX=$1 "$WINE" wineboot -i </dev/null >/dev/null 2>&1
  WINEPREFIX=$1 "$WINE" winecfg -v win10 </dev/null >/dev/null 2>&1
  # There is no window manager: the window toolkit's tests and the launcher
  # make Wine's windows unmanaged, so a destroyed or hidden window goes at once
  # instead of after a 2 s wait.
  for exe in ui_tests.exe popup_tests.exe mirn_window_tests.exe mirn_main.exe; do
    WINEPREFIX=$1 "$WINE" reg add "HKCU\\Software\\Wine\\AppDefaults\\$exe\\X11 Driver" /v Managed /d N /f \
      </dev/null >/dev/null 2>&1
  done
  WINEPREFIX=$1 send_other_hosts_to_a_closed_proxy
  WINEPREFIX=$1 "$WINESERVER" -w
  touch "$1/.qonet-ready"
}
if [ ! -f "$WINEPREFIX/.qonet-ready" ]; then
  with_ticker "Wine: making the prefix" make_prefix "$WINEPREFIX"
  # The fresh prefix is the template too: a copy is quicker than a second one.
  if [ -n "${QONET_PREFIX_TEMPLATE:-}" ] && [ ! -f "$QONET_PREFIX_TEMPLATE/.qonet-ready" ]; then
    rm -rf "$QONET_PREFIX_TEMPLATE"
    cp -a "$WINEPREFIX" "$QONET_PREFIX_TEMPLATE"
  fi
fi
if [ -n "${QONET_PREFIX_TEMPLATE:-}" ] && [ ! -f "$QONET_PREFIX_TEMPLATE/.qonet-ready" ]; then
  rm -rf "$QONET_PREFIX_TEMPLATE"
  with_ticker "Wine: making the template prefix" make_prefix "$QONET_PREFIX_TEMPLATE"
fi
[ -z "${QONET_PREFIX_TEMPLATE:-}" ] || export QONET_PREFIX_TEMPLATE

"$WINESERVER" -p
# Wine's background processes keep the output of whoever starts them first:
# start them here, detached from the test runner's pipes. The desktop's process
# goes a moment after its last user; the keeper (when built) stays its user
# until the server ends, and rundll32 waits until the desktop is up.
"$WINE" wineboot </dev/null >/dev/null 2>&1
keeper=${QONET_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}/x64/fixtures/desktop_keeper/desktop_keeper.exe
[ -f "$keeper" ] && "$WINE" "$keeper" </dev/null >/dev/null 2>&1 &
"$WINE" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1

export QONET_WINE_READY=1
"$@"
