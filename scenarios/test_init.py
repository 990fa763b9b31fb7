"""QO_INIT through the game host: each channel's launch text against the local
platform server and the fake channel libraries, and the answers the game gets,
exactly and in order, on every fault. One game process per case: the session
never resets inside a process."""
import base64
import json
import socket

import pytest

from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

TOKEN_KEY = "Tk-0123456x"  # 11 printable ASCII characters
GAME_DATA_MEMBERS = ["callback_key", "server_id", "xunlei_viplv", "channel", "client"]
TARNO_SECTION = "[tarno_pc]\nchannel=tarno\ngame_id=101\ngame_name=mirn\npf_game_id=201\npackage_id=301\n"
TARNO_LAUNCH = "--token=tok-secret-1 --source=desk --tcext=ext-secret-2"

SUCCESS_TARNO = [("QO_INIT", 0, "初始化成功", "tarno")]
FAILED = [("QO_INIT", 200, "初始化失败", "")]


def configure(game, server_config, sections=""):
    game.write_config("[setting]\ndebug=1\n" + server_config + f"token_key={TOKEN_KEY}\n" + sections)


def run_init(game, launch=None, *more_calls, **options):
    """RegisterCallback, QO_INIT(launch; None: NULL), then more_calls. Returns
    every line the host wrote (the final "done" line checked and dropped)."""
    call = ["QO_INIT"] if launch is None else ["QO_INIT", launch]
    lines, proc = game.run(["RegisterCallback"], call, *more_calls, **options)
    assert proc.returncode == 0, proc.stderr
    assert lines and lines[-1] == {"done": True}, lines
    return lines[:-1]


def brief(lines):
    return [(a["type"], a["code"], a["msg"], a["channel"]) for a in lines if "type" in a]


def steps(server):
    return [r["biz"] for r in server.requests("client", "sdk_step_report")]


def init_request(server):
    (request,) = server.requests("init", "index")
    return request["biz"]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def token_fields(token):
    """The fields of a token: URL-safe base64, minus the key, split at unescaped commas."""
    raw = base64.b64decode(token.replace("-", "+").replace("_", "/"))
    key = TOKEN_KEY.encode()
    n = len(key)
    text = bytes((b - key[(n + i - 1) % n]) % 256 for i, b in enumerate(raw)).decode("utf-8")
    fields, current, i = [], "", 0
    while i < len(text):
        if text.startswith("\\\\", i):
            current += "\\"
            i += 2
        elif text.startswith(".\\.", i):
            current += ","
            i += 3
        elif text[i] == ",":
            fields.append(current)
            current = ""
            i += 1
        else:
            current += text[i]
            i += 1
    return fields + [current]


# ---- the platform's answer: every fault gives exactly one answer ----------------------

ANSWER_CASES = [
    ("plain success", {"kind": "plain", "code": 0, "msg": "ok", "data": {}}, SUCCESS_TARNO, 2),
    ("scrambled success", {"kind": "scrambled", "ts": "1700000000", "code": 0, "msg": "ok", "data": {"a": "b"}},
     SUCCESS_TARNO, 2),
    ("refused", {"kind": "plain", "code": 1001, "msg": "游戏不存在"}, [("QO_INIT", 1001, "游戏不存在", "")], 1),
    ("refused without msg", {"kind": "json", "body": {"code": 7}}, [("QO_INIT", 7, "", "")], 1),
    ("negative code", {"kind": "json", "body": {"code": -3, "msg": "x"}}, [("QO_INIT", -3, "x", "")], 1),
    ("non-JSON", {"kind": "raw", "body": "oops"}, FAILED, 1),
    ("empty", {"kind": "raw", "body": ""}, FAILED, 1),
    ("HTTP 500 page", {"kind": "raw", "status": 500, "body": "<html>Internal Server Error</html>"}, FAILED, 1),
    ("cut mid-answer", {"kind": "cut", "body": '{"code":0,"msg":"ok","data":{}}'}, FAILED, 1),
    ("code as text", {"kind": "json", "body": {"code": "0", "msg": "ok", "data": {}}}, FAILED, 1),
    ("no code", {"kind": "json", "body": {"msg": "ok", "data": {}}}, FAILED, 1),
    ("data missing", {"kind": "json", "body": {"code": 0, "msg": "ok"}}, FAILED, 1),
    ("data not an object", {"kind": "json", "body": {"code": 0, "msg": "ok", "data": "x"}}, FAILED, 1),
    ("JSON array", {"kind": "json", "body": [0]}, FAILED, 1),
]


@pytest.mark.parametrize("answer,expected,step_count", [c[1:] for c in ANSWER_CASES],
                         ids=[c[0] for c in ANSWER_CASES])
def test_each_answer_of_the_platform_gives_one_answer(game, platform_server, answer, expected, step_count):
    platform_server.script("init", "index", answer)
    configure(game, platform_server.config(), TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH)
    assert brief(lines) == expected
    assert [s["step"] for s in steps(platform_server)] == ["10"] * step_count


def test_platform_down_gives_one_failure_and_one_step_attempt(game):
    configure(game, f"api_url=http://127.0.0.1:{free_port()}\n", TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH)
    assert brief(lines) == FAILED
    assert sum(l.startswith("curl_easy_perform() 失败: ") for l in game.log_lines()) == 2  # step "10", init


def test_success_game_data_session_and_request(game, platform_server):
    platform_server.script("init", "index", {"kind": "plain", "code": 0, "msg": "ok",
                                             "data": {"ext": {"bind_phone_url": "http://127.0.0.1/bind?a=1"}}})
    configure(game, platform_server.config(), TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH + " client=pc", ["QO_GET_CHANNEL"])
    (answer,) = [l for l in lines if "type" in l]
    data = json.loads(answer["data"])
    assert list(data) == GAME_DATA_MEMBERS
    assert {k: data[k] for k in GAME_DATA_MEMBERS[1:]} == {"server_id": "", "xunlei_viplv": "", "channel": "tarno",
                                                           "client": "pc"}
    fields = token_fields(data["callback_key"])
    assert fields[:6] == ["0", "tarno", "101", "mirn", "201", "301"] and fields[11] == ""
    assert lines[-1] == {"call": "QO_GET_CHANNEL", "result": "tarno"}

    biz = init_request(platform_server)
    assert {k: biz[k] for k in ("token", "source", "tcext", "channel", "game_id", "game_name", "pf_game_id",
                                "package_id")} == {
        "token": "tok-secret-1", "source": "desk", "tcext": "ext-secret-2", "channel": "tarno", "game_id": "101",
        "game_name": "mirn", "pf_game_id": "201", "package_id": "301"}
    second = steps(platform_server)[1]
    assert (second["channel"], second["game_id"], second["sdk_type"]) == ("tarno", "101", "1")
    assert "user_bind_phone_url-----http://127.0.0.1/bind?a=1&user_id=&game_id=101&pf_game_id=201&package_id=301" \
        in game.log_lines()
