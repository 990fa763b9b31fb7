#!/usr/bin/env bash
# The initialisation benchmarks under Wine (QONET_BUILD_DIR as for build.sh):
#   scripts/bench-init.sh init [rounds]   QO_INIT end to end vs bare libcurl POSTs of its requests
#   scripts/bench-init.sh load [rounds]   loading libQoNet.dll (+ RegisterCallback, QO_GET_CHANNEL) vs an empty library,
#                                         and the private memory a load adds
# Each figure is printed next to its goal. The program runs as a game started
# by the desktop client does: its output is not a console (a pipe here).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
MODE=${1:-init}
ROUNDS=${2:-300}

"$ROOT/scripts/build.sh" >/dev/null

source "$ROOT/scripts/platform-server.sh"
cp "$BUILD/x64/bench/init_bench.exe" "$BUILD/x64/bench/empty_library.dll" "$BUILD/x64/sdk/libQoNet.dll" "$work/"
winwork='Z:'"${work//\//\\}"

case "$MODE" in
  init)
    # The platform PC channel with its section; the answer comes back scrambled.
    cat > "$work/script.json" <<'JSON'
{"init/index": [{"kind": "scrambled", "ts": 1700000000, "data": {"ext": {"bind_phone_url": "https://bind.example/p?a=1"}}}]}
JSON
    start_platform_server --script "$work/script.json"
    printf '[setting]\r\napi_url=%s\r\ntoken_key=Bench-Key-1\r\n[tarno_pc]\r\nchannel=tarno\r\ngame_id=1001\r\ngame_name=mirn\r\npf_game_id=2002\r\npackage_id=3003\r\n' \
      "$api_url" > "$work/QOSdk_config.ini"
    (cd "$work" && "$ROOT/scripts/with-wine.sh" /usr/lib/wine/wine64 "$work/init_bench.exe" init "$ROUNDS" 2>&1 | cat)
    ;;
  load)
    (cd "$work" && "$ROOT/scripts/with-wine.sh" /usr/lib/wine/wine64 "$work/init_bench.exe" load \
      "$winwork\\libQoNet.dll" "$winwork\\empty_library.dll" "$ROUNDS" 2>&1 | cat)
    ;;
  *)
    echo "usage: scripts/bench-init.sh init|load [rounds]" >&2
    exit 2
    ;;
esac
