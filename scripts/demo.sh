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
echo
echo "== A player's click: the desktop client starts the launcher with a token login"
# The launcher finds the game through its Uninstall entry and starts it (a
# stand-in game client that records its command line as libQoNet reads it);
# the game's exit then starts the launcher with the exit command, whose
# notice reaches the desktop client (a stand-in window).
click=$work/click
mkdir -p "$click/launcher" "$click/game" "$click/appdata" "$click/client"
cp "$BUILD/x64/GameLoader/mirn_main.exe" "$click/launcher/"
cp "$BUILD/x64/fixtures/fake_game/fake_game.exe" "$click/game/mirn.exe"
cp "$BUILD/x64/fixtures/tarno_center/TarnoCenter.exe" "$click/client/"
dos() { echo "Z:${1//\//\\}"; }
export CLICK_LAUNCHER=$(dos "$click/launcher/mirn_main.exe") CLICK_GAME=$(dos "$click/game")
export CLICK_APPDATA=$(dos "$click/appdata") CLICK_CLIENT=$(dos "$click/client")
WINEPREFIX="$BUILD/demo-wineprefix" "$ROOT/scripts/with-wine.sh" bash -c '
  wine=/usr/lib/wine/wine64
  $wine reg add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\mirn" /v DisplayIcon /t REG_SZ \
    /d "$CLICK_GAME\\mirn_main.exe" /f >/dev/null
  $wine reg add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders" \
    /v "Local AppData" /t REG_EXPAND_SZ /d "$CLICK_APPDATA" /f >/dev/null
  $wine "$CLICK_CLIENT\\TarnoCenter.exe" --out "$CLICK_CLIENT\\notices.jsonl" --ready "$CLICK_CLIENT\\ready" \
    --lifetime-ms 60000 >/dev/null 2>&1 &
  for _ in $(seq 300); do [ -s "'"$click"'/client/ready" ] && break; sleep 0.1; done
  client=$(cat "'"$click"'/client/ready")
  echo "-> desktop client window $client starts: mirn_main.exe --tokenLogin=1 --token=\"demo token\" --tcext=ext --source=TC --winid=$client"
  $wine "$CLICK_LAUNCHER" --tokenLogin=1 "--token=demo token" --tcext=ext --source=TC "--winid=$client" </dev/null >/dev/null 2>&1
  echo "-> the launcher ended with $?; the game started with:"
  for _ in $(seq 300); do [ -s "'"$click"'/game/mirn.exe.records.jsonl" ] && break; sleep 0.1; done
  sed "s/^/   /" "'"$click"'/game/mirn.exe.records.jsonl"
  echo "-> the game exits: mirn_main.exe {\"type\":1}"
  $wine "$CLICK_LAUNCHER" "{\"type\":1}" </dev/null >/dev/null 2>&1
  echo "-> the launcher ended with $?; the desktop client received:"
  sed "s/^/   /" "'"$click"'/client/notices.jsonl"
  $wine taskkill /f /im mirn.exe >/dev/null 2>&1 || true
  $wine taskkill /f /im TarnoCenter.exe >/dev/null 2>&1 || true
'
echo
echo "== The launcher's log (the token masked)"
cat "$click"/appdata/Tarno_Center/Log/*.log | iconv -f GBK -t UTF-8 | tr -d '\r'
