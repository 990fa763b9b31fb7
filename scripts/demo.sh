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
       \; QO_ReportProcess 3 \; QO_ReportProcess -1 \; cJSON_Version)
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

# ---- Full starts: QO_INIT of the platform's own PC channel (10) and of the
# ku25 channel (15), each in a game folder of its own, against the same server.
/usr/bin/python3 - "$api_url" <<'PY'
import json, sys, urllib.request
script = {"init/index": [{"kind": "scrambled", "ts": 1700000000, "code": 0, "msg": "ok",
                          "data": {"ext": {"bind_phone_url": "https://bind.example/phone?from=sdk"}}}]}
urllib.request.urlopen(urllib.request.Request(sys.argv[1] + "/_control/script", data=json.dumps(script).encode(),
                                              method="POST"), timeout=10).read()
PY

demo_start() { # title folder launch-text config-sections [; further calls...]
  local title=$1 folder=$work/$2 launch=$3 sections=$4 seen
  shift 4
  mkdir -p "$folder"
  cp "$BUILD/x64/fixtures/game_host/game_host.exe" "$BUILD/x64/sdk/libQoNet.dll" "$folder/"
  printf '[setting]\r\ndebug=1\r\napi_url=%s\r\ntoken_key=Dem0-Key-11\r\n%b' "$api_url" "$sections" \
    > "$folder/QOSdk_config.ini"
  seen=$(wc -l < "$work/requests.jsonl")
  echo
  echo "== $title: the game calls RegisterCallback ; QO_INIT \"$launch\" ; QO_GET_CHANNEL $*"
  (cd "$folder" && WINEPREFIX="$BUILD/demo-wineprefix" "$ROOT/scripts/with-wine.sh" /usr/lib/wine/wine64 \
    game_host.exe --dll 'Z:'"${folder//\//\\}"'\libQoNet.dll' --out 'Z:'"${folder//\//\\}"'\answers.jsonl' -- \
    RegisterCallback \; QO_INIT "$launch" \; QO_GET_CHANNEL "$@")
  echo "-- What the game received"
  cat "$folder/answers.jsonl"
  echo "-- What the platform received (bodies unscrambled)"
  tail -n +"$((seen + 1))" "$work/requests.jsonl" | /usr/bin/python3 -c '
import json, sys
for line in sys.stdin:
    r = json.loads(line)
    print("ct=" + r["ct"] + " ac=" + r["ac"] + " " + json.dumps(r["biz"], ensure_ascii=False))'
  echo "-- qosdk.log (secrets masked)"
  sed 's/^\xEF\xBB\xBF//' "$folder/qosdk.log" | tr -d '\r'
}

demo_start "Channel 10, the platform's PC client" tarno_game \
  "--token=eyJhbGciOiJIUzI1NiJ9.player.sig --source=desktop --tcext=ext-42" \
  '[tarno_pc]\r\nchannel=tarno\r\ngame_id=1001\r\ngame_name=mirn\r\npf_game_id=2002\r\npackage_id=3003\r\n'
demo_start "Channel 15, ku25" ku25_game \
  "channel=ku25_pc&game_id=1001&pf_game_id=2002&package_id=3003&server_id=7&uid=10001&token=ku25-secret&sign=ab12" ''

# ---- A whole session on channel 10: login (the platform names the player),
# a role report whose name holds "&", and the exit (no launcher beside the
# game here: the log says so and nothing is started).
/usr/bin/python3 - "$api_url" <<'PY'
import json, sys, urllib.request
script = {"user/login": [{"kind": "plain", "code": 0, "msg": "ok", "data": {"user_id": "10086", "nick": "player"}}]}
urllib.request.urlopen(urllib.request.Request(sys.argv[1] + "/_control/script", data=json.dumps(script).encode(),
                                              method="POST"), timeout=10).read()
PY
demo_start "Channel 10, a whole session" tarno_session \
  "--token=eyJhbGciOiJIUzI1NiJ9.player.sig --source=desktop --tcext=ext-42" \
  '[tarno_pc]\r\nchannel=tarno\r\ngame_id=1001\r\ngame_name=mirn\r\npf_game_id=2002\r\npackage_id=3003\r\n' \
  \; QO_LOGIN \; QO_UPLOAD_ROLE '{"server_id":"7","server_name":"S7","role_id":"r1","role_name":"Ann&Bob","role_level":12,"vip_level":0,"guild_name":"-","guild_id":"0","balance":"99.50","event_type":3}' \
  \; QO_EXIT
