#!/usr/bin/env python3
"""QoNet sandbox: a stand-in for the game platform's API, to try a game with
libQoNet.dll on one machine, before the platform knows the game.

    python qonet_sandbox.py [--port N] [--script FILE] [--token-key K] [--game-id G]

Python 3.7 or later, standard library only (Windows, Linux, macOS). It listens on
127.0.0.1 only; its first line is "listening on http://127.0.0.1:N". Put that
address into QOSdk_config.ini as [setting] api_url, --token-key as token_key
and --game-id as the game_id of the channel's section (SDK.md, "Try it
without the platform"). No request carries the token key (the library makes
QO_INIT's callback_key with it), so the sandbox only names it.

It answers every request the library sends (initialisation, login, role
reports, orders, chat, text filter, VIP card, step reports) with plausible
data, as the platform does: the answer's data scrambled when the request asks
for it. Before it answers it checks what the platform can check: the body's
framing (p and ts, p unscrambles to base64url JSON sealed with the same ts),
the fields each action requires, and the game id against --game-id. A request
that fails a check gets code 4001 to 4005 and a message saying why; the game
sees both in its callback.

One line per request on stdout: time, action, the request's fields (secret
values shown as ***), the verdict and, for a scripted answer, what the script
made of it: "(script: code 1003)", "(script: code 0, data, after 5s)",
"(script: answer none)".

--script FILE rehearses the platform's failures. The file is JSON: action to a
list of rows, used in order, the last one repeating:

    {"user/login": [{"code": 1003, "msg": "token expired"}, {}],
     "init/index": [{"delay": 5}],
     "pay/make_order": [{"answer": "none"}],
     "role/login": [{"answer": "close"}]}

A row: "code" and "msg" (default 0 and "ok"), "data" (default: the sandbox's
own), "delay" in seconds before the answer, and "answer": "none" (read the
request, never answer; the library gives up after 30 s) or "close" (close the
connection without a word). Rows apply to requests that pass the checks. A
row with any other key is refused at start.
"""
import argparse
import base64
import hashlib
import itertools
import json
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DEFAULT_GAME_ID = "1001"
DEFAULT_TOKEN_KEY = "QoSandbox01"
TOKEN_KEY_LENGTH = 11

# Bounds on what is read from a client: the library's bodies are a few KiB.
# Headers: Python's reader takes at most 100 lines of at most 64 KiB each.
MAX_BODY_BYTES = 1 << 20
MAX_JSON_NESTING = 64  # the library's bodies nest two or three levels
REQUEST_SECONDS = 30  # a whole request, from the connection to its last byte
NO_ANSWER_HOLD_SECONDS = 120

# The library's own list of secret keys, and the one proof of identity of a
# channel that is not among them (swjoy's "code"): its debug log masks the
# same ones. No request carries a "code" of the platform's own.
SECRET_KEYS = {"token", "tokenlogin", "key", "openkey", "pfkey", "skey", "sign", "xldata",
               "auth_key", "authkey", "ticket", "callback_key", "tcext", "p", "code"}
MASK = "***"

# Refusal codes of the sandbox, in the platform's answer form.
CODE_BAD_REQUEST = 4001    # not a POST of the library's form, or an action the platform does not know
CODE_BAD_BODY = 4002       # p/ts missing, or p does not unscramble to JSON sealed with ts
CODE_MISSING_FIELD = 4003  # a field the action requires is missing or empty
CODE_WRONG_GAME = 4004     # game_id is not the sandbox's
CODE_NOT_LOGGED_IN = 4005  # user_id is not one the sandbox gave at login

# ---------------------------------------------------------------------------
# The platform's framing (the library's platform_api/scramble.cpp, mirrored).

B64URL = set("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_")


def b64url_encode(data: bytes) -> str:
    return base64.urlsafe_b64encode(data).decode("ascii").rstrip("=")


def b64url_decode(text: str) -> bytes:
    """Lenient as the library's decoder: characters outside the alphabet are
    skipped, a dangling last character is dropped."""
    kept = "".join(c for c in text if c in B64URL)
    if len(kept) % 4 == 1:
        kept = kept[:-1]
    return base64.urlsafe_b64decode(kept + "=" * (-len(kept) % 4))


def _cut_plan(n):
    """The pieces the client cuts from a combined text of length n:
    [(start, length, is_short)] and where the uncut rest starts."""
    a = n // 6
    pieces, pos, k = [], 0, 0
    if a < 2:
        return pieces, 0
    while True:
        short = k % 2 == 0
        length = a - 1 if short else a
        if n - pos <= length:
            break
        pieces.append((pos, length, short))
        pos += length
        k += 1
    return pieces, pos


def unscramble_body(p: str) -> str:
    """The client's combined text (base64url of the JSON, then ts) from the
    scrambled form value: rest first, then the long pieces, then the short ones."""
    n = len(p)
    pieces, rest_start = _cut_plan(n)
    if not pieces:
        return p
    out = [""] * n
    cursor = 0
    rest_len = n - rest_start
    out[rest_start:] = p[cursor:cursor + rest_len]
    cursor += rest_len
    for want_short in (False, True):
        for start, length, short in pieces:
            if short == want_short:
                out[start:start + length] = p[cursor:cursor + length]
                cursor += length
    return "".join(out)


def scramble_body(text: str) -> str:
    """The client's forward scramble of a combined text."""
    pieces, rest_start = _cut_plan(len(text))
    if not pieces:
        return text
    longs = "".join(text[s:s + l] for s, l, short in pieces if not short)
    shorts = "".join(text[s:s + l] for s, l, short in pieces if short)
    return text[rest_start:] + longs + shorts


def scramble_answer_data(plain: bytes, ts_text: str) -> str:
    """The "d" of a scrambled answer: base64url of the data and ts, rotated so
    that the client's tail-first rotation restores it."""
    r = b64url_encode(plain) + ts_text
    length = len(r)
    if length <= 7:
        return r
    block = length // 4
    moved, left = 0, length
    while left > block:
        left -= block
        moved += block
    return r[moved:] + r[:moved]


def load_json(text):
    """A JSON text from outside, its nesting bounded (the checks and the log
    walk it recursively): ValueError when it is not JSON or nests too deep."""
    try:
        value = json.loads(text)
    except RecursionError:
        raise ValueError(f"JSON nested deeper than {MAX_JSON_NESTING} levels") from None
    stack = [(value, 1)]
    while stack:
        item, depth = stack.pop()
        if isinstance(item, (dict, list)):
            if depth > MAX_JSON_NESTING:
                raise ValueError(f"JSON nested deeper than {MAX_JSON_NESTING} levels")
            stack.extend((child, depth + 1) for child in (item.values() if isinstance(item, dict) else item))
    return value


def parse_form(text: str):
    """Form fields of a body (the first of a repeated name wins)."""
    form = {}
    for piece in text.split("&") if text else []:
        key, _, value = piece.partition("=")
        if key not in form:
            form[key] = urllib.parse.unquote_to_bytes(value.replace("+", " ")).decode("latin-1")
    return form


def decode_request(query: str, body: bytes):
    """Fields of one request: ct, ac, the form and the business JSON; "error"
    names what keeps the body from being read as the library writes it."""
    q = urllib.parse.parse_qs(query, keep_blank_values=True)
    record = {"ct": q.get("ct", [None])[0], "ac": q.get("ac", [None])[0],
              "form": parse_form(body.decode("latin-1")), "biz_text": None, "biz": None, "error": None}
    try:
        p, ts = record["form"].get("p"), record["form"].get("ts")
        if p is None or ts is None:
            raise ValueError("form without p or ts")
        if not ts:
            raise ValueError("empty ts")
        combined = unscramble_body(p)
        if not combined.endswith(ts):
            raise ValueError("unscrambled body does not end with ts")
        biz = b64url_decode(combined[:-len(ts)]).decode("utf-8")
        record["biz_text"] = biz
        record["biz"] = load_json(biz)
    except (ValueError, UnicodeDecodeError) as err:
        record["error"] = str(err)
    return record


# ---------------------------------------------------------------------------
# What the platform checks and answers, per action.

# Every request the library sends carries these (the library's own fields).
LIBRARY_FIELDS = ("is_jsdk", "is_encrypt_sdk")
COMMON_FIELDS = ("channel", "game_id")
ROLE_FIELDS = COMMON_FIELDS + ("user_id", "server_id", "role_id")

# action -> the fields it requires (beside LIBRARY_FIELDS), whether user_id
# must be a logged-in player's.
ACTIONS = {
    # The game's name and package travel only where the channel's data holds
    # them (a game hall's or box's launch text may not): not required.
    "init/index": (COMMON_FIELDS + ("utma", "version"), False),
    "user/login": (COMMON_FIELDS + ("data",), False),
    "user/is_login": (COMMON_FIELDS, False),
    "role/user_login": (ROLE_FIELDS, True),
    "role/add": (ROLE_FIELDS + ("role_name", "role_level"), True),
    "role/login": (ROLE_FIELDS + ("role_name", "role_level"), True),
    "role/level": (ROLE_FIELDS + ("role_name", "role_level"), True),
    "role/logout": (ROLE_FIELDS, True),
    "report/chat_report": (COMMON_FIELDS + ("user_id", "server_id", "role_id", "msg", "msg_type", "time"), True),
    "user/uic_filter": (COMMON_FIELDS + ("text",), False),
    "user/dawanka_info": (COMMON_FIELDS + ("user_id",), True),
    "user/report_dawanka": (COMMON_FIELDS + ("user_id",), True),
    "pay/make_order": (COMMON_FIELDS + ("user_id", "cp_product_id", "server_id", "role_id", "product_name",
                                        "amount", "count", "notify_url"), True),
    "client/sdk_step_report": (("game_id", "step"), False),
    "client/sdk_game_step_report": (("game_id", "step"), False),
}


def is_empty(value):
    return value is None or value == "" or (isinstance(value, (dict, list)) and not value)


class Verdict:
    def __init__(self, code=0, msg="ok"):
        self.code, self.msg = code, msg

    @property
    def accepted(self):
        return self.code == 0

    def __str__(self):
        return "accepted" if self.accepted else f"refused {self.code} {self.msg}"


class Platform:
    """The sandbox's settings and what it remembers of its players and orders."""

    def __init__(self, game_id=DEFAULT_GAME_ID, token_key=DEFAULT_TOKEN_KEY, script=None, checks=True):
        self.game_id = game_id
        self.token_key = token_key
        self.checks = checks
        self.lock = threading.Lock()
        self.script = {k: list(v) for k, v in (script or {}).items()}
        self.players = set()
        self.orders = itertools.count(1)
        self.base_url = ""

    def check(self, action, record):
        if not self.checks:
            return Verdict()
        if action not in ACTIONS:
            return Verdict(CODE_BAD_REQUEST, f"sandbox: unknown action {action}")
        if record["error"]:
            return Verdict(CODE_BAD_BODY, f"sandbox: body not scrambled as the library does ({record['error']})")
        biz = record["biz"]
        if not isinstance(biz, dict):
            return Verdict(CODE_BAD_BODY, "sandbox: body is not a JSON object")
        required, player = ACTIONS[action]
        for name in LIBRARY_FIELDS:
            if str(biz.get(name)) != "1":
                return Verdict(CODE_BAD_BODY, f"sandbox: {name} is not 1")
        for name in required:
            if is_empty(biz.get(name)):
                return Verdict(CODE_MISSING_FIELD, f"sandbox: missing field {name}")
        if str(biz["game_id"]) != self.game_id:
            return Verdict(CODE_WRONG_GAME, f"sandbox: game_id {biz['game_id']} is not this sandbox's "
                                            f"game {self.game_id} (--game-id)")
        if action == "user/login":
            identity = login_identity(biz["data"])
            if identity is None:
                return Verdict(CODE_MISSING_FIELD, "sandbox: login data holds no proof of identity "
                                                    "(" + ", ".join(PROOF_MEMBERS) + ")")
        if player:
            with self.lock:
                known = str(biz["user_id"]) in self.players
            if not known:
                return Verdict(CODE_NOT_LOGGED_IN, f"sandbox: user_id {biz['user_id']} has not logged in")
        return Verdict()

    def next_row(self, action):
        with self.lock:
            rows = self.script.get(action)
            if not rows:
                return None
            return rows.pop(0) if len(rows) > 1 else rows[0]

    def data_for(self, action, biz):
        """The sandbox's own data of an accepted request."""
        if action == "init/index":
            return {"ext": {"bind_phone_url": f"{self.base_url}/sandbox/bind_phone?from=sandbox"},
                    "channel_init_params": {"appid": "sandbox", "qid": "0"}}
        if action == "user/login":
            user_id = player_id(login_identity(biz["data"]))
            with self.lock:
                self.players.add(user_id)
            return {"user_id": user_id}
        if action == "pay/make_order":
            order_id = f"SB{int(time.time())}{next(self.orders):04d}"
            page = f"{self.base_url}/sandbox/pay?" + urllib.parse.urlencode(
                {"order_id": order_id, "amount": str(biz.get("amount"))})
            ext = {"url_params": page, "sandbox": 1, "channel_appid": "sandbox", "amount": biz.get("amount"),
                   "user_id": biz.get("user_id"), "product_id": biz.get("cp_product_id"),
                   "product_desc": biz.get("product_desc", "")}
            return {"order_id": order_id, "amount": biz.get("amount"),
                    "ext": json.dumps(ext, ensure_ascii=False, separators=(",", ":"))}
        if action == "user/uic_filter":
            return {"text": biz.get("text"), "scene": biz.get("scene")}
        if action == "user/dawanka_info":
            return {"level": 0, "is_vip": 0}
        return {}


# The part of each channel's login data that only the player can have: the
# platform's token, the hall's openkey, an auth_key, Steam's ticket, swjoy's
# code, or a channel's sign.
PROOF_MEMBERS = ("token", "openkey", "auth_key", "ticket", "code", "sign")


def login_identity(data):
    """The player in the login's data (a JSON text): its members with a
    non-empty value, or None when no proof of identity is among them."""
    try:
        members = load_json(data) if isinstance(data, str) else data
    except ValueError:
        return None
    if not isinstance(members, dict):
        return None
    kept = {k: v for k, v in members.items() if not is_empty(v)}
    return kept if any(name in kept for name in PROOF_MEMBERS) else None


def player_id(identity):
    """The same player for the same proof of identity."""
    digest = hashlib.sha256(json.dumps(identity, sort_keys=True).encode("utf-8")).digest()
    return str(100000 + int.from_bytes(digest[:4], "big") % 900000)


# ---------------------------------------------------------------------------
# The request line.


def masked(value, key=""):
    if key.lower() in SECRET_KEYS and not isinstance(value, (dict, list)):
        return MASK
    if isinstance(value, dict):
        return {k: masked(v, k) for k, v in value.items()}
    if isinstance(value, list):
        return [masked(v) for v in value]
    if isinstance(value, str) and value.startswith("{"):
        try:
            inner = load_json(value)  # the login's data: JSON in a text
        except ValueError:
            return value
        if isinstance(inner, dict):
            return json.dumps(masked(inner), ensure_ascii=False, separators=(",", ":"))
    return value


def fields_text(record):
    if isinstance(record.get("biz"), dict):
        shown = masked(record["biz"])
        return " ".join(f"{k}={v if isinstance(v, str) else json.dumps(v, ensure_ascii=False)}"
                        for k, v in shown.items())
    return "form: " + " ".join(f"{k}={MASK if k.lower() in SECRET_KEYS else v[:64]}"
                               for k, v in record.get("form", {}).items())


# ---------------------------------------------------------------------------
# The server.


class RequestTooLarge(Exception):
    pass


class SandboxServer(ThreadingHTTPServer):
    daemon_threads = True
    # A game's threads connect by the hundred at once; past the listen queue
    # (socketserver's default holds 5) each connect waits for the system's retry.
    request_queue_size = socket.SOMAXCONN
    max_body_bytes = MAX_BODY_BYTES

    def __init__(self, port=0, platform=None, out=None, handler=None):
        super().__init__(("127.0.0.1", port), handler or SandboxHandler)
        self.platform = platform or Platform()
        self.platform.base_url = self.base_url
        self.out = out
        self.out_lock = threading.Lock()
        self.stopping = threading.Event()

    @property
    def base_url(self):
        return f"http://127.0.0.1:{self.server_address[1]}"

    def handle_error(self, request, client_address):
        pass  # a client that hangs up or lingers is its own affair

    def say(self, line):
        if self.out is None:
            return
        with self.out_lock:
            self.out.write(time.strftime("%H:%M:%S ") + line + "\n")
            self.out.flush()


class SandboxHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QoNetSandbox/1"
    timeout = REQUEST_SECONDS  # each read; the deadline below bounds the whole request

    def log_message(self, fmt, *args):
        pass

    def setup(self):
        super().setup()
        # A client that trickles its request is cut off at the deadline.
        self._deadline = threading.Timer(REQUEST_SECONDS, self._cut_off)
        self._deadline.daemon = True
        self._deadline.start()

    def request_read(self):
        """The request is in: from here on the answer decides the time."""
        self._deadline.cancel()

    def finish(self):
        self._deadline.cancel()
        try:
            super().finish()
        except OSError:
            pass

    def _cut_off(self):
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _read_body(self):
        if self.headers.get("Transfer-Encoding"):
            raise RequestTooLarge("a body without Content-Length")
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            raise RequestTooLarge("an unreadable Content-Length") from None
        if length < 0 or length > self.server.max_body_bytes:
            raise RequestTooLarge(f"a body of {length} bytes")
        return self.rfile.read(length) if length else b""

    def do_GET(self):
        self.request_read()
        parts = urllib.parse.urlsplit(self.path)
        if parts.path in ("/sandbox/pay", "/sandbox/bind_phone"):
            fields = urllib.parse.parse_qs(parts.query)
            self.server.say(f"GET {parts.path} " + " ".join(f"{k}={MASK if k.lower() in SECRET_KEYS else v[0]}"
                                                            for k, v in fields.items()))
            return self._send(200, page(parts.path, fields), "text/html; charset=utf-8")
        self._send(404, b"")

    def do_POST(self):
        parts = urllib.parse.urlsplit(self.path)
        try:
            body = self._read_body()
        except RequestTooLarge as err:
            self.request_read()
            self.server.say(f"POST {parts.path} refused: {err}")
            return self._send(413, b"")
        except OSError:
            return  # cut off or hung up
        self.request_read()
        self.handle_api(parts, body)

    def handle_api(self, parts, body):
        record = decode_request(parts.query, body)
        action = f"{record['ct']}/{record['ac']}"
        platform = self.server.platform
        verdict = platform.check(action, record)
        row = platform.next_row(action) if verdict.accepted else None
        note = f" ({script_note(row)})" if row is not None else ""
        self.server.say(f"{action} {fields_text(record)} -> {verdict}{note}")
        self.answer(action, record, verdict, row)

    def answer(self, action, record, verdict, row):
        platform = self.server.platform
        if not verdict.accepted:
            return self._send_json({"code": verdict.code, "msg": verdict.msg, "data": {}})
        row = row or {}
        if row.get("delay") and self.server.stopping.wait(float(row["delay"])):
            return
        kind = row.get("answer")
        if kind == "none":
            self.server.stopping.wait(NO_ANSWER_HOLD_SECONDS)
            self.close_connection = True
            return
        if kind == "close":
            self.close_connection = True
            self._cut_off()
            return
        biz = record["biz"] if isinstance(record["biz"], dict) else {}
        data = row["data"] if "data" in row else platform.data_for(action, biz)
        if action == "user/login" and isinstance(data, dict) and data.get("user_id") is not None:
            with platform.lock:
                platform.players.add(str(data["user_id"]))  # a scripted player plays on
        if "data" not in row and str(biz.get("is_encrypt_sdk")) == "1":
            ts = str(int(time.time()))
            plain = json.dumps(data, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
            data = {"d": scramble_answer_data(plain, ts), "ts": ts}
        self._send_json({"code": row.get("code", 0), "msg": row.get("msg", "ok"), "data": data})

    def _send_json(self, message, status=200):
        self._send(status, json.dumps(message, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))

    def _send(self, status, payload, content_type="application/json; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(payload)
        self.close_connection = True


def script_note(row):
    """What a script row made of the answer, for the request's line."""
    if row.get("answer"):
        what = [f"answer {row['answer']}"]
    else:
        what = [f"code {row.get('code', 0)}"] + (["data"] if "data" in row else [])
    if row.get("delay"):
        what.append(f"after {row['delay']}s")
    return "script: " + ", ".join(what)


def page(path, fields):
    """The sandbox's pay and phone-binding pages: what would be there."""
    import html
    what = "Pay" if path.endswith("pay") else "Phone binding"
    rows = "".join(f"<tr><td>{html.escape(k)}</td><td>{html.escape(MASK if k.lower() in SECRET_KEYS else v[0])}"
                   "</td></tr>" for k, v in fields.items())
    return (f"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>QoNet sandbox: {what}</title></head>"
            f"<body><h1>QoNet sandbox: {what}</h1><p>The platform's page would be here. Close this window to go "
            f"on.</p><table>{rows}</table></body></html>").encode("utf-8")


SCRIPT_ROW_KEYS = ("code", "msg", "data", "delay", "answer")


def load_script(path):
    with open(path, encoding="utf-8") as f:
        script = json.load(f)
    if not isinstance(script, dict) or not all(isinstance(v, list) and all(isinstance(r, dict) for r in v)
                                               for v in script.values()):
        raise ValueError("a script is a JSON object of action: [row, ...], each row an object")
    for action, rows in script.items():
        for row in rows:
            unknown = sorted(set(row) - set(SCRIPT_ROW_KEYS))
            if unknown:
                raise ValueError(f"{action}: unknown key \"{unknown[0]}\" in a row "
                                 f"(a row holds {', '.join(SCRIPT_ROW_KEYS)})")
            if row.get("answer") not in (None, "none", "close"):
                raise ValueError(f"{action}: \"answer\" is \"none\" or \"close\"")
    return script


def main(argv=None):
    parser = argparse.ArgumentParser(description="QoNet sandbox: the platform API on 127.0.0.1, for trying a game.")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (default: a free one)")
    parser.add_argument("--script", help="JSON file of answers per action, to rehearse failures")
    parser.add_argument("--token-key", default=DEFAULT_TOKEN_KEY,
                        help=f"the token_key to name for QOSdk_config.ini (default {DEFAULT_TOKEN_KEY})")
    parser.add_argument("--game-id", default=DEFAULT_GAME_ID,
                        help=f"the game id this sandbox serves (default {DEFAULT_GAME_ID})")
    args = parser.parse_args(argv)
    if len(args.token_key) != TOKEN_KEY_LENGTH or not all(" " <= c <= "~" for c in args.token_key):
        parser.error(f"--token-key must be {TOKEN_KEY_LENGTH} printable ASCII characters, as the library wants it")
    try:
        script = load_script(args.script) if args.script else None
    except (OSError, ValueError) as err:
        parser.error(f"--script: {err}")
    if hasattr(sys.stdout, "reconfigure"):
        sys.stdout.reconfigure(errors="backslashreplace")  # a console that cannot show Chinese
    server = SandboxServer(args.port, Platform(args.game_id, args.token_key, script), sys.stdout)
    print(f"listening on {server.base_url}", flush=True)
    print(f"QOSdk_config.ini: [setting] api_url={server.base_url} token_key={args.token_key}; "
          f"the channel's section: game_id={args.game_id}. Ctrl+C ends.", flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    server.stopping.set()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
