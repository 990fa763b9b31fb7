#!/usr/bin/env bash
# The demo: a player's session, each hop printed as it happens. The desktop
# client (a stand-in) starts the launcher with a token login; the launcher
# finds the game through its Uninstall entry and starts it (our demo game,
# installed as mirn.exe) with the player's switches; the game plays through
# libQoNet.dll against the local platform API server (init with those
# switches, login, a role report, an order whose pay popup is shown a moment
# and closed) and exits, which starts the launcher with the exit command,
# whose notice reaches the client. Then more of the library: the exports a
# game may call outside a session and the start of another channel. What the
# platform received, the debug logs (masked) and the game's answers go to
# files under build/demo/, named at the end.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/progress.sh"
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
OUT=$BUILD/demo

# Only what the demo runs: the two libraries, the launcher (its 64-bit twin,
# which runs under the same 64-bit Wine as the tests; the shipped launcher is
# the 32-bit build), the demo game, the desktop client stand-in, the game host
# and the keeper of Wine's desktop. No test program, so no googletest.
"$ROOT/scripts/build.sh" --no-tests libQoNet TolvaPay mirn_main demo_game tarno_center game_host desktop_keeper
rm -rf "$OUT"
mkdir -p "$OUT"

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
requests_seen() { wc -l < "$work/requests.jsonl"; }
debug_log() { sed 's/^\xEF\xBB\xBF//' "$1" | tr -d '\r'; }   # UTF-8 with a byte order mark, CRLF
dos() { echo "Z:${1//\//\\}"; }

records=()   # file under $OUT, what it holds
record() { records+=("$1" "$2"); }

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

[ -f "$BUILD/demo-wineprefix/.qonet-ready" ] || step "Wine: setting up the demo's prefix (first run only)"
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

mkdir -p "$OUT/session"
platform_received > "$OUT/session/platform-requests.txt"
record session/platform-requests.txt "what the platform received during the session (bodies unscrambled)"
debug_log "$game/qosdk.log" > "$OUT/session/qosdk.log"
record session/qosdk.log "the game's qosdk.log (secrets masked)"
cat "$journey"/appdata/Tarno_Center/Log/*.log | iconv -f GBK -t UTF-8 | tr -d '\r' > "$OUT/session/launcher.log"
record session/launcher.log "the launcher's log, the token login then the exit command (secrets masked)"
cp "$journey/answers.jsonl" "$OUT/session/game-answers.jsonl"
record session/game-answers.jsonl "the demo game's calls and the answers it received, as JSON lines"
cp "$journey/client/notices.jsonl" "$OUT/session/client-notices.jsonl"
record session/client-notices.jsonl "the notices the desktop client received"

# ---- More of the library: the exports a game may call outside a session, in
# the game host (a stand-in game that runs the calls named on its command line).
seen=$(($(requests_seen) + 1))
game=$work/game
mkdir -p "$game" "$OUT/exports"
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
(cd "$game" && WINEPREFIX="$BUILD/demo-wineprefix" "$ROOT/scripts/with-wine.sh" /usr/lib/wine/wine64 game_host.exe \
  --dll "$(dos "$game")\\libQoNet.dll" --out "$(dos "$game")\\answers.jsonl" -- "${calls[@]}")
echo "   the game received $(wc -l < "$game/answers.jsonl") answers and return values; the platform $(($(requests_seen) - seen + 1)) requests"
cp "$game/answers.jsonl" "$OUT/exports/game-answers.jsonl"
record exports/game-answers.jsonl "what the game received from those calls (callbacks and return values)"
platform_received "$seen" > "$OUT/exports/platform-requests.txt"
record exports/platform-requests.txt "what the platform received from those calls (bodies unscrambled)"
debug_log "$game/qosdk.log" > "$OUT/exports/qosdk.log"
record exports/qosdk.log "the library's qosdk.log of those calls (secrets masked)"

# ---- The start of another channel: ku25 (15), whose launch text is a query.
demo_start() { # title folder launch-text [; further calls...]
  local title=$1 name=$2 launch=$3 seen folder
  folder=$work/$name
  shift 3
  mkdir -p "$folder" "$OUT/$name"
  cp "$BUILD/x64/fixtures/game_host/game_host.exe" "$BUILD/x64/sdk/libQoNet.dll" "$folder/"
  printf '[setting]\r\ndebug=1\r\napi_url=%s\r\ntoken_key=Dem0-Key-11\r\n' "$api_url" > "$folder/QOSdk_config.ini"
  seen=$(($(requests_seen) + 1))
  echo
  echo "== $title: the game calls RegisterCallback ; QO_INIT \"$launch\" ; QO_GET_CHANNEL $*"
  (cd "$folder" && WINEPREFIX="$BUILD/demo-wineprefix" "$ROOT/scripts/with-wine.sh" /usr/lib/wine/wine64 \
    game_host.exe --dll "$(dos "$folder")\\libQoNet.dll" --out "$(dos "$folder")\\answers.jsonl" -- \
    RegisterCallback \; QO_INIT "$launch" \; QO_GET_CHANNEL "$@")
  echo "   the game received $(wc -l < "$folder/answers.jsonl") answers and return values; the platform $(($(requests_seen) - seen + 1)) requests"
  cp "$folder/answers.jsonl" "$OUT/$name/game-answers.jsonl"
  record "$name/game-answers.jsonl" "what the game received at the start of $title"
  platform_received "$seen" > "$OUT/$name/platform-requests.txt"
  record "$name/platform-requests.txt" "what the platform received at the start of $title (bodies unscrambled)"
  debug_log "$folder/qosdk.log" > "$OUT/$name/qosdk.log"
  record "$name/qosdk.log" "the library's qosdk.log at the start of $title (secrets masked)"
}

demo_start "channel 15, ku25" ku25 \
  "channel=ku25_pc&game_id=1001&pf_game_id=2002&package_id=3003&server_id=7&uid=10001&token=ku25-secret&sign=ab12"

cp "$work/requests.jsonl" "$OUT/platform-requests.jsonl"
record platform-requests.jsonl "every request of the run as the platform server recorded it"

echo
echo "== The records of this run, in ${OUT#"$PWD"/}/"
for ((i = 0; i < ${#records[@]}; i += 2)); do
  printf '   %-34s %s\n' "${records[i]}" "${records[i + 1]}"
done
