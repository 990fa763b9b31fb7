#!/usr/bin/env bash
# The demo: a player's session, each hop printed as it happens. The desktop
# client (a stand-in) starts the launcher with a token login; the launcher
# finds the game through its Uninstall entry and starts it (our demo game,
# installed as mirn.exe) with the player's switches; the game plays through
# libQoNet.dll against the local platform API server (init with those
# switches, login, a role report, an order whose pay popup is shown a moment
# and closed) and exits, which starts the launcher with the exit command,
# whose notice reaches the client. Then what the platform received, both debug
# logs (masked), and more of the library: the exports a game may call outside
# a session and the start of another channel.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/build.sh" >/dev/null

# The platform: our local stand-in on a free port of 127.0.0.1.
source "$ROOT/scripts/platform-server.sh"
start_platform_server --record "$work/requests.jsonl"
platform_script() { # JSON object "ct/ac" -> answers
  /usr/bin/python3 -c 'import sys, urllib.request
urllib.request.urlopen(urllib.request.Request(sys.argv[1] + "/_control/script", data=sys.argv[2].encode(),
                                              method="POST"), timeout=10).read()' "$api_url" "$1"
}
platform_received() { # [from line]: the requests recorded, bodies unscrambled
  tail -n +"${1:-1}" "$work/requests.jsonl" | /usr/bin/python3 -c '
import json, sys
for line in sys.stdin:
    r = json.loads(line)
    if r.get("method") == "GET":  # a page the popup asked for
        print("GET " + r["path"])
    else:
        print("ct=" + r["ct"] + " ac=" + r["ac"] + " " + json.dumps(r["biz"], ensure_ascii=False))'
}
dos() { echo "Z:${1//\//\\}"; }

# ---- The journey. The platform names the player and makes the order; its pay
# page is the platform's own address (no page renders under Wine anyway).
platform_script '{"user/login": [{"kind": "plain", "code": 0, "msg": "ok", "data": {"user_id": "10086", "nick": "player"}}],
  "pay/make_order": [{"kind": "plain", "code": 0, "msg": "ok", "data": {"order_id": "O1001", "amount": 600,
    "ext": "{\"url_params\":\"'"$api_url"'/cashier?order_id=O1001\"}"}}]}'
journey=$work/journey
game=$journey/Mirnhold
mkdir -p "$game" "$journey/appdata" "$journey/client"
cp "$BUILD/x64/fixtures/demo_game/demo_game.exe" "$game/mirn.exe"
cp "$BUILD/x64/sdk/libQoNet.dll" "$BUILD/x64/popup/TolvaPay.dll" "$game/"
cp "$BUILD/x64/GameLoader/mirn_main.exe" "$game/mirn_main.exe"
cp "$BUILD/x64/fixtures/tarno_center/TarnoCenter.exe" "$journey/client/"
printf '[setting]\r\ndebug=1\r\napi_url=%s\r\ntoken_key=Dem0-Key-11\r\n[tarno_pc]\r\nchannel=tarno\r\ngame_id=1001\r\ngame_name=mirn\r\npf_game_id=2002\r\npackage_id=3003\r\n' \
  "$api_url" > "$game/QOSdk_config.ini"

echo "== A player's session (platform API at $api_url)"
echo "   game folder: mirn.exe (the game), libQoNet.dll, TolvaPay.dll, QOSdk_config.ini, mirn_main.exe (the launcher)"
export JOURNEY=$journey JOURNEY_GAME=$(dos "$game") JOURNEY_APPDATA=$(dos "$journey/appdata")
export JOURNEY_CLIENT=$(dos "$journey/client") DEMO_GAME_ANSWERS=$(dos "$journey/answers.jsonl") ROOT
WINEPREFIX="$BUILD/demo-wineprefix" "$ROOT/scripts/with-wine.sh" bash -c '
  wine=/usr/lib/wine/wine64
  $wine reg add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\mirn" /v DisplayIcon /t REG_SZ \
    /d "$JOURNEY_GAME\\mirn_main.exe" /f >/dev/null
  $wine reg add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders" \
    /v "Local AppData" /t REG_EXPAND_SZ /d "$JOURNEY_APPDATA" /f >/dev/null
  $wine "$JOURNEY_CLIENT\\TarnoCenter.exe" --out "$JOURNEY_CLIENT\\notices.jsonl" --ready "$JOURNEY_CLIENT\\ready" \
    --lifetime-ms 120000 >/dev/null 2>&1 &
  for _ in $(seq 300); do [ -s "$JOURNEY/client/ready" ] && break; sleep 0.1; done
  client=$(cat "$JOURNEY/client/ready")
  /usr/bin/python3 "$ROOT/scripts/demo-hops.py" "$JOURNEY/answers.jsonl" "$JOURNEY/client/notices.jsonl" 120 &
  hops=$!
  echo "-> the desktop client (window $client) starts mirn_main.exe --tokenLogin=1 \"--token=demo token\" --tcext=ext-42 --source=TC --winid=$client"
  $wine "$JOURNEY_GAME\\mirn_main.exe" --tokenLogin=1 "--token=demo token" --tcext=ext-42 --source=TC "--winid=$client" \
    </dev/null >/dev/null 2>&1 && echo "-> the launcher of the token login ended with 0" || echo "-> the launcher of the token login ended with $?"
  wait $hops || true
'

echo
echo "== What the platform received (bodies unscrambled)"
platform_received

echo
echo "== The game's qosdk.log (secrets masked)"
sed 's/^\xEF\xBB\xBF//' "$game/qosdk.log" | tr -d '\r'

echo
echo "== The launcher's log (secrets masked): the token login, then the exit command"
cat "$journey"/appdata/Tarno_Center/Log/*.log | iconv -f GBK -t UTF-8 | tr -d '\r'

# ---- More of the library: the exports a game may call outside a session, in
# the game host (a stand-in game that runs the calls named on its command line).
seen=$(($(wc -l < "$work/requests.jsonl") + 1))
game=$work/game
mkdir -p "$game"
cp "$BUILD/x64/fixtures/game_host/game_host.exe" "$BUILD/x64/sdk/libQoNet.dll" "$game/"
printf '[setting]\r\ndebug=1\r\napi_url=%s\r\n' "$api_url" > "$game/QOSdk_config.ini"

echo
echo "== More of the library: a game calls exports outside a session"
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
platform_received "$seen"

echo
echo "== qosdk.log"
sed 's/^\xEF\xBB\xBF//' "$game/qosdk.log" | tr -d '\r'

# ---- The start of another channel: ku25 (15), whose launch text is a query.
demo_start() { # title folder launch-text [; further calls...]
  local title=$1 folder=$work/$2 launch=$3 seen
  shift 3
  mkdir -p "$folder"
  cp "$BUILD/x64/fixtures/game_host/game_host.exe" "$BUILD/x64/sdk/libQoNet.dll" "$folder/"
  printf '[setting]\r\ndebug=1\r\napi_url=%s\r\ntoken_key=Dem0-Key-11\r\n' "$api_url" > "$folder/QOSdk_config.ini"
  seen=$(wc -l < "$work/requests.jsonl")
  echo
  echo "== $title: the game calls RegisterCallback ; QO_INIT \"$launch\" ; QO_GET_CHANNEL $*"
  (cd "$folder" && WINEPREFIX="$BUILD/demo-wineprefix" "$ROOT/scripts/with-wine.sh" /usr/lib/wine/wine64 \
    game_host.exe --dll 'Z:'"${folder//\//\\}"'\libQoNet.dll' --out 'Z:'"${folder//\//\\}"'\answers.jsonl' -- \
    RegisterCallback \; QO_INIT "$launch" \; QO_GET_CHANNEL "$@")
  echo "-- What the game received"
  cat "$folder/answers.jsonl"
  echo "-- What the platform received (bodies unscrambled)"
  platform_received "$((seen + 1))"
  echo "-- qosdk.log (secrets masked)"
  sed 's/^\xEF\xBB\xBF//' "$folder/qosdk.log" | tr -d '\r'
}

demo_start "Channel 15, ku25" ku25_game \
  "channel=ku25_pc&game_id=1001&pf_game_id=2002&package_id=3003&server_id=7&uid=10001&token=ku25-secret&sign=ab12"
