#!/usr/bin/env bash
# The demo: a game (the game host) loads libQoNet.dll with the debug log on and
# drives its exports against the local platform API server. Prints the answers
# the game received, the requests the platform received (decoded) and the log.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/build.sh" >/dev/null

# The platform: our local stand-in on a free port of 127.0.0.1.
source "$ROOT/scripts/platform-server.sh"
start_platform_server --record "$work/requests.jsonl"

# The game's folder: the game, the library and its configuration.
game=$work/game
mkdir -p "$game"
cp "$BUILD/x64/fixtures/game_host/game_host.exe" "$BUILD/x64/sdk/libQoNet.dll" "$game/"
printf '[setting]\r\ndebug=1\r\napi_url=%s\r\n' "$api_url" > "$game/QOSdk_config.ini"

echo "== The game calls libQoNet.dll (platform API at $api_url)"
calls=(RegisterCallback \; QO_GET_CHANNEL \; QO_GET_STEAM_TICKET \; QO_STEAM_OPEN_PAY \; QO_GET_STEAMID
       \; QO_ReportProcess 3 \; QO_ReportProcess -1 \; cJSON_Version
       \; QO_UIC_FILTER hello 1 \; QO_UIC_FILTER '' 1 \; QO_GET_WANKA_INFO \; QO_REPORT_WANKA
       \; QO_REPORT_CHAT '{"server_id":"s1","server_create_time":"1","role_id":"r1","role_name":"n","msg":"hi","msg_type":"1"}'
       \; QO_USER_BIND_PHONE_STATUS \; QO_USER_BIND_PHONE \; QO_OPENDWK_DLG czgxtq 800 600 \; QO_OPENDWK_DLG CZGXTQ 800 600)
echo "   ${calls[*]}"
cd "$game"
WINEPREFIX="$BUILD/demo-wineprefix" "$ROOT/scripts/with-wine.sh" /usr/lib/wine/wine64 game_host.exe \
  --dll 'Z:'"${game//\//\\}"'\libQoNet.dll' --out 'Z:'"${game//\//\\}"'\answers.jsonl' -- "${calls[@]}"

echo
echo "== What the game received (callbacks and return values)"
cat "$game/answers.jsonl"

echo
echo "== What the platform received (bodies unscrambled)"
/usr/bin/python3 - "$work/requests.jsonl" <<'PY'
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    r = json.loads(line)
    print(f"ct={r['ct']} ac={r['ac']} {json.dumps(r['biz'], ensure_ascii=False)}")
PY

echo
echo "== qosdk.log"
sed 's/^\xEF\xBB\xBF//' "$game/qosdk.log" | tr -d '\r'
