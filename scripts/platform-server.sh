# Sourced by the demo and the benchmark: a work folder and the local platform
# API server in the background, both removed when the script exits.
#   start_platform_server ARGS...   sets api_url (the server's base URL)
work=$(mktemp -d /tmp/qonet.XXXXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_platform_server() {
  /usr/bin/python3 "$ROOT/fixtures/platform_server/platform_server.py" "$@" > "$work/url" &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/url" ] && break; sleep 0.05; done
  api_url=$(head -n1 "$work/url")
}
