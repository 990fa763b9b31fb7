"""The kit's sandbox platform (sdk/sandbox/qonet_sandbox.py): what it refuses
and what its script rehearses, seen through the real library in the game
host where the game's answer shows it, and straight over HTTP where only
the sandbox's own answer does."""
import errno
import json
import select
import socket
import subprocess
import sys
import threading
import time
import urllib.error
import urllib.request

import pytest

from conftest import SOURCE
from sandbox_process import SandboxProcess

SANDBOX = SOURCE / "sdk" / "sandbox" / "qonet_sandbox.py"
sys.path.insert(0, str(SANDBOX.parent))
import qonet_sandbox  # noqa: E402  (its framing helpers, to write bodies as the library does)
LAUNCH = "--token=sandbox-player --source=TC"
WRONG_GAME = "sandbox: game_id 101 is not this sandbox's game 1001 (--game-id)"


def config(url, game_id="1001"):
    return (f"[setting]\ndebug=1\napi_url={url}\ntoken_key=QoSandbox01\n"
            f"[tarno_pc]\nchannel=tarno\ngame_id={game_id}\ngame_name=mirn\npf_game_id=201\npackage_id=301\n")


def start(tmp_path, script=None):
    args = []
    if script is not None:
        path = tmp_path / "script.json"
        path.write_text(json.dumps(script), encoding="utf-8")
        args = ["--script", path]
    return SandboxProcess(SANDBOX, tmp_path, *args)


# id, config values, launch text (None: no QO_INIT), script, the game's answers
# (type, code, msg), a text of the sandbox's line for the last request.
CASES = [
    ("wrong game id", {"game_id": "101"}, LAUNCH, None,
     [("QO_INIT", 4004, WRONG_GAME)], "init/index", "-> refused 4004 " + WRONG_GAME),
    # A pair-text channel takes its ids from the launch text alone.
    ("missing field", {}, "channel=lenovo_pc&user_id=U6", None,
     [("QO_INIT", 4003, "sandbox: missing field game_id")], "init/index",
     "-> refused 4003 sandbox: missing field game_id"),
    ("login before init", {}, None, None,
     [("QO_LOGIN", 4003, "sandbox: missing field channel")], "user/login", "-> refused 4003"),
    ("login without a proof of identity", {}, "--source=TC", None,
     [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 4003, "sandbox: login data holds no proof of identity "
                                                   "(token, openkey, auth_key, ticket, code, sign)")],
     "user/login", "-> refused 4003 sandbox: login data holds no proof"),
    ("script: code and message", {}, LAUNCH, {"user/login": [{"code": 1003, "msg": "token expired"}]},
     [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 1003, "token expired")], "user/login",
     "-> accepted (script: code 1003)"),
    ("script: data", {}, LAUNCH, {"user/login": [{"data": {"user_id": "777"}}]},
     [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功"), ("QO_UPLOAD_ROLE", 0, "上报成功")],
     "user/login", "-> accepted (script: code 0, data)"),
    ("script: delay", {}, LAUNCH, {"init/index": [{"delay": 1}]},
     [("QO_INIT", 0, "初始化成功")], "init/index", "-> accepted (script: code 0, after 1s)"),
    ("script: closed connection", {}, LAUNCH, {"init/index": [{"answer": "close"}]},
     [("QO_INIT", 200, "初始化失败")], "init/index", "-> accepted (script: answer close)"),
]


@pytest.mark.parametrize("values,launch,script,expected,action,verdict", [c[1:] for c in CASES],
                         ids=[c[0] for c in CASES])
def test_the_game_gets_what_the_sandbox_decided(tmp_path, game, values, launch, script, expected, action,
                                                verdict):
    sandbox = start(tmp_path, script)
    try:
        game.write_config(config(sandbox.url, **values))
        calls = [["RegisterCallback"]] + ([["QO_INIT", launch]] if launch is not None else []) + \
            ([["QO_LOGIN"]] if action == "user/login" else [])
        lines, proc = game.run(*calls)
        assert proc.returncode == 0, proc.stderr
        assert [(a["type"], a["code"], a["msg"]) for a in lines if "type" in a] == expected
        if ("QO_LOGIN", 0, "登录成功") in expected:
            login = next(a for a in lines if a.get("type") == "QO_LOGIN")
            assert json.loads(login["data"]) == {"user_id": "777"}
        line = [r for r in sandbox.requests() if r.startswith(action + " ")][-1]
        assert verdict in line
        assert "sandbox-player" not in "\n".join(sandbox.lines())  # the token is masked
    finally:
        sandbox.stop()


def post(url, body, action="init/index", timeout=10):
    ct, ac = action.split("/")
    request = urllib.request.Request(f"{url}/?ct={ct}&ac={ac}", data=body)
    with urllib.request.urlopen(request, timeout=timeout) as answer:
        return json.loads(answer.read())


def library_body(biz, ts="1700000000"):
    """A body framed as the library frames it: biz a dict, or a JSON text."""
    text = biz if isinstance(biz, str) else json.dumps(biz)
    combined = qonet_sandbox.b64url_encode(text.encode("utf-8")) + ts
    return f"p={qonet_sandbox.scramble_body(combined)}&ts={ts}&is_jsdk=1&js=1".encode("ascii")


def nested(depth):
    """A JSON array nested depth levels deep."""
    return "[" * depth + "]" * depth


INIT = {"is_jsdk": 1, "is_encrypt_sdk": 1, "channel": "tarno", "game_id": "1001", "game_name": "g",
        "pf_game_id": "2", "package_id": "3", "utma": "u", "version": "1.1.0"}
COMMON = {"is_jsdk": 1, "is_encrypt_sdk": 1, "channel": "tarno", "game_id": "1001"}
PROOF = {"token": "t-1", "source": "TC"}
LOGIN = dict(COMMON, data=json.dumps(PROOF))
# A body nested as deep as a hostile client likes: the sandbox reads its JSON
# (and the login's data inside it) with a bound on the nesting.
DEEP_BODY = '{"is_jsdk":1,"is_encrypt_sdk":1,"deep":' + nested(100000) + "}"
DEEP_LOGIN_DATA = dict(COMMON, data='{"token":"t",' + '"x":' + nested(100000) + "}")


@pytest.mark.parametrize("body,action,code", [
    (library_body(INIT), "init/index", 0),
    (library_body(INIT).replace(b"&ts=1700000000", b"&ts=1700000001"), "init/index", 4002),  # seal broken
    (library_body(INIT)[:-30] + b"&ts=1700000000", "init/index", 4002),                      # p cut short
    (b"ts=1700000000&is_jsdk=1", "init/index", 4002),                                         # no p
    (library_body(dict(INIT, is_encrypt_sdk=0)), "init/index", 4002),
    (library_body(INIT), "user/delete_everything", 4001),
    (library_body(DEEP_BODY), "init/index", 4002),
    (library_body(dict(INIT, deep=json.loads(nested(64)))), "init/index", 4002),  # 65 levels
    (library_body(dict(INIT, deep=json.loads(nested(63)))), "init/index", 0),     # 64 levels
    (library_body(DEEP_LOGIN_DATA), "user/login", 4003),  # its data proves nobody
], ids=["as the library sends it", "other ts", "cut", "no p", "not the library's flags", "unknown action",
        "nested 100,000 deep", "nested past the bound", "nested within the bound", "login data nested deep"])
def test_a_body_not_scrambled_and_sealed_as_the_library_does_is_refused(tmp_path, body, action, code):
    sandbox = start(tmp_path)
    try:
        answer = post(sandbox.url, body, action)
        assert answer["code"] == code and (code == 0) == (answer["msg"] == "ok"), answer
        assert sandbox.requests()[-1].startswith(action + " ")
    finally:
        sandbox.stop()


def raw_connection(sandbox):
    host, port = sandbox.url.rsplit("/", 1)[1].split(":")
    return socket.create_connection((host, int(port)), timeout=10)


def test_a_body_past_the_bound_is_refused_unread(tmp_path):
    sandbox = start(tmp_path)
    try:
        with raw_connection(sandbox) as connection:
            # Only the head: the sandbox answers from the announced length.
            connection.sendall(b"POST /?ct=init&ac=index HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n"
                               % ((1 << 20) + 1))
            assert connection.recv(100).startswith(b"HTTP/1.1 413 ")
        assert sandbox.lines()[-1].endswith("refused: a body of 1048577 bytes")
    finally:
        sandbox.stop()


def test_a_script_row_without_an_answer_keeps_the_connection_silent(tmp_path):
    sandbox = start(tmp_path, {"init/index": [{"answer": "none"}]})
    try:
        body = library_body(INIT)
        with raw_connection(sandbox) as connection:
            connection.sendall(b"POST /?ct=init&ac=index HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n%s"
                               % (len(body), body))
            connection.settimeout(2)
            with pytest.raises(socket.timeout):
                connection.recv(1)
        assert sandbox.requests()[-1].endswith("-> accepted (script: answer none)")
    finally:
        sandbox.stop()


ROLE = dict(COMMON, server_id="s1", role_id="r1", role_name="Ann", role_level="3")
# Every action that needs a logged-in player, with the fields it requires.
PLAYER_REQUESTS = [
    ("role/user_login", ROLE), ("role/add", ROLE), ("role/login", ROLE), ("role/level", ROLE),
    ("role/logout", ROLE),
    ("report/chat_report", dict(ROLE, msg="hello", msg_type="1", time="1700000000")),
    ("user/dawanka_info", COMMON), ("user/report_dawanka", COMMON),
    ("pay/make_order", dict(ROLE, cp_product_id="gems60", product_name="Gems", amount="600", count="1",
                            notify_url="http://game.example/notify")),
]


def test_a_player_request_is_refused_until_the_sandbox_gave_its_user_id_at_login(tmp_path):
    sandbox = start(tmp_path)
    try:
        player = qonet_sandbox.player_id(PROOF)
        for user_id in (player, "424242"):
            for action, fields in PLAYER_REQUESTS:
                answer = post(sandbox.url, library_body(dict(fields, user_id=user_id)), action)
                assert (answer["code"], answer["msg"]) == (4005, f"sandbox: user_id {user_id} has not logged in")
        assert post(sandbox.url, library_body(LOGIN), "user/login")["code"] == 0
        for user_id, code in ((player, 0), ("424242", 4005)):
            for action, fields in PLAYER_REQUESTS:
                assert post(sandbox.url, library_body(dict(fields, user_id=user_id)), action)["code"] == code, action
    finally:
        sandbox.stop()


def test_script_rows_are_used_in_order_the_last_repeating_and_each_line_says_what_was_sent(tmp_path):
    sandbox = start(tmp_path, {"user/is_login": [{"code": 1003, "msg": "token expired"}, {},
                                                 {"code": 1004, "msg": "banned", "data": {"why": "x"}}]})
    try:
        answers = [post(sandbox.url, library_body(COMMON), "user/is_login") for _ in range(5)]
        assert [(a["code"], a["msg"]) for a in answers] == [(1003, "token expired"), (0, "ok")] + [(1004, "banned")] * 3
        assert answers[-1]["data"] == {"why": "x"}
        assert [line.rsplit(" -> ", 1)[1] for line in sandbox.requests()] == [
            "accepted (script: code 1003)", "accepted (script: code 0)"] + ["accepted (script: code 1004, data)"] * 3
    finally:
        sandbox.stop()


@pytest.mark.parametrize("script,refusal", [
    ({"user/login": [{"cod": 1003}]},
     'user/login: unknown key "cod" in a row (a row holds code, msg, data, delay, answer)'),
    ({"init/index": [{}, {"delay": 1, "answers": "none"}]},
     'init/index: unknown key "answers" in a row (a row holds code, msg, data, delay, answer)'),
    ({"role/login": [{"answer": "later"}]}, 'role/login: "answer" is "none" or "close"'),
], ids=["misspelt code", "misspelt answer", "unknown answer"])
def test_a_script_row_the_sandbox_cannot_follow_stops_it_at_its_start(tmp_path, script, refusal):
    path = tmp_path / "script.json"
    path.write_text(json.dumps(script), encoding="utf-8")
    proc = subprocess.run(["/usr/bin/python3", str(SANDBOX), "--script", str(path)], capture_output=True,
                          text=True, timeout=30)
    assert (proc.returncode, proc.stdout) == (2, "")
    assert proc.stderr.splitlines()[-1].endswith(f"error: --script: {refusal}"), proc.stderr


def test_two_hundred_connections_at_one_moment_are_all_taken_at_once_and_answered(tmp_path):
    """A game's threads connect by the hundred at once: every connect completes
    while the sandbox has taken none (none waits for the system's retry a
    second later), and each is answered once it serves."""
    server = qonet_sandbox.SandboxServer()  # listening, not yet serving
    clients, serving = [], None
    try:
        for _ in range(200):
            client = socket.socket()
            client.setblocking(False)
            clients.append(client)
            assert client.connect_ex(server.server_address) in (0, errno.EINPROGRESS)
        waiting, deadline = set(clients), time.monotonic() + 0.8
        while waiting and time.monotonic() < deadline:
            _, connected, _ = select.select([], list(waiting), [], 0.05)
            waiting -= set(connected)
        assert len(waiting) == 0, f"{len(waiting)} of 200 connects still wait for the listen queue"
        for client in clients:
            assert client.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0
            client.setblocking(True)
            client.settimeout(10)
            client.sendall(b"GET /sandbox/pay?order_id=1 HTTP/1.1\r\nHost: x\r\n\r\n")
        serving = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        serving.start()
        started = time.monotonic()
        for client in clients:
            assert client.recv(100).startswith(b"HTTP/1.1 200 ")
        assert time.monotonic() - started < 10
    finally:
        for client in clients:
            client.close()
        if serving is not None:
            server.shutdown()
        server.server_close()


def test_every_export_that_asks_the_platform_gets_a_success_from_the_sandbox(tmp_path, game):
    sandbox = start(tmp_path)
    try:
        game.write_config(config(sandbox.url))
        chat = json.dumps({"server_id": "s1", "server_create_time": "1700000000", "role_id": "r1",
                           "role_name": "Ann", "msg": "hello", "msg_type": "1"})
        lines, proc = game.run(["RegisterCallback"], ["QO_INIT", LAUNCH], ["QO_LOGIN"], ["QO_REPORT_CHAT", chat],
                               ["QO_UIC_FILTER", "hello", "2"], ["QO_GET_WANKA_INFO"], ["QO_REPORT_WANKA"],
                               ["QO_USER_BIND_PHONE_STATUS"], ["QO_ReportProcess", "7"])
        assert proc.returncode == 0, proc.stderr
        answers = [(a["type"], a["code"], a["msg"]) for a in lines if "type" in a]
        # Phone binding is on: the init answer's data came scrambled, was read, and held the sandbox's page.
        assert answers == [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功"), ("QO_UPLOAD_ROLE", 0, "上报成功"),
                           ("QO_REPORT_CHAT", 0, "上报成功"), ("QO_UIC_FILTER", 0, "检测完成"),
                           ("QO_GET_WANKA_INFO", 0, "获取成功"), ("QO_REPORT_WANKA", 0, "上报成功"),
                           ("QO_USER_BIND_PHONE_STATUS", 0, "绑定手机号已开启")]
        requests = sandbox.requests()
        assert all(line.endswith("-> accepted") for line in requests), requests
        assert [line.split(" ", 1)[0] for line in requests if not line.startswith("client/sdk_step_report")] == [
            "init/index", "user/login", "role/user_login", "report/chat_report", "user/uic_filter",
            "user/dawanka_info", "user/report_dawanka", "client/sdk_game_step_report"]
    finally:
        sandbox.stop()
