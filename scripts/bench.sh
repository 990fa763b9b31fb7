#!/usr/bin/env bash
# Runs the benchmark programs against the local platform API server under Wine.
#   scripts/bench.sh [rounds]      (QONET_BUILD_DIR as for build.sh)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QONET_BUILD_DIR:-$ROOT/build}
ROUNDS=${1:-500}

"$ROOT/scripts/build.sh" >/dev/null

work=$(mktemp -d /tmp/qonet-bench.XXXXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The answer comes back scrambled, so restoring it is part of the measured work.
cat > "$work/script.json" <<'JSON'
{"user/login": [{"kind": "scrambled", "ts": 1700000000, "data": {"user_id": "123456789", "nick": "玩家一号"}}]}
JSON
/usr/bin/python3 "$ROOT/fixtures/platform_server/platform_server.py" --script "$work/script.json" > "$work/url" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/url" ] && break; sleep 0.05; done

cp "$BUILD/x64/bench/api_client_bench.exe" "$work/"
printf '[setting]\r\napi_url=%s\r\n' "$(head -n1 "$work/url")" > "$work/QOSdk_config.ini"
"$ROOT/scripts/with-wine.sh" /usr/lib/wine/wine64 "$work/api_client_bench.exe" "$ROUNDS"
