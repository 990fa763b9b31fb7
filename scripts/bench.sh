#!/usr/bin/env bash
# Runs the benchmark programs against the local platform API server under Wine.
#   scripts/bench.sh [rounds]      (QONET_BUILD_DIR as for build.sh)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
ROUNDS=${1:-500}

"$ROOT/scripts/build.sh" >/dev/null

source "$ROOT/scripts/platform-server.sh"

# The answer comes back scrambled, so restoring it is part of the measured work.
cat > "$work/script.json" <<'JSON'
{"user/login": [{"kind": "scrambled", "ts": 1700000000, "data": {"user_id": "123456789", "nick": "玩家一号"}}]}
JSON
start_platform_server --script "$work/script.json"

cp "$BUILD/x64/bench/api_client_bench.exe" "$work/"
printf '[setting]\r\napi_url=%s\r\n' "$api_url" > "$work/QOSdk_config.ini"
# Output to a pipe, not a console, as for a game the desktop client starts.
"$ROOT/scripts/with-wine.sh" /usr/lib/wine/wine64 "$work/api_client_bench.exe" "$ROUNDS" 2>&1 | cat
