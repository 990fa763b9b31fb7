"""QO_INIT through the game host: each channel's launch text against the local
platform server and the fake channel libraries, and the answers the game gets,
exactly and in order, on every fault. One game process per case: the session
never resets inside a process."""
import base64
import json
import shutil
import socket
import time

import pytest

from conftest import built, run_windows, winpath
from hall_fixture import start_hall  # noqa: F401
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

TOKEN_KEY = "Tk-0123456x"  # 11 printable ASCII characters
GAME_DATA_MEMBERS = ["callback_key", "server_id", "xunlei_viplv", "channel", "client"]
TARNO_SECTION = "[tarno_pc]\nchannel=tarno\ngame_id=101\ngame_name=mirn\npf_game_id=201\npackage_id=301\n"
TARNO_LAUNCH = "--token=tok-secret-1 --source=desk --tcext=ext-secret-2"

SUCCESS_TARNO = [("QO_INIT", 0, "初始化成功", "tarno")]
FAILED = [("QO_INIT", 200, "初始化失败", "")]


def configure(game, server_config, sections=""):
    game.write_config("[setting]\ndebug=1\n" + server_config + f"token_key={TOKEN_KEY}\n" + sections)


def run_init(game, launch=None, *more_calls, before=(), **options):
    """RegisterCallback, the calls before, QO_INIT(launch; None: NULL), then
    more_calls. Returns every line the host wrote (the final "done" line
    checked and dropped)."""
    call = ["QO_INIT"] if launch is None else ["QO_INIT", launch]
    lines, proc = game.run(["RegisterCallback"], *before, call, *more_calls, **options)
    assert proc.returncode == 0, proc.stderr
    assert lines and lines[-1] == {"done": True}, lines
    return lines[:-1]


def run_case(game, platform_server, case):
    """A table case: the platform accepts init with the case's answer data, the
    case's config sections and fake libraries are in place, QO_INIT runs with its
    launch text and environment. Returns run_init's lines."""
    platform_server.script("init", "index", {"kind": "plain", "code": 0, "msg": "ok",
                                             "data": case.get("answer_data", {})})
    configure(game, platform_server.config(), case.get("sections", ""))
    for fake in case.get("fakes", []):
        game.add_fake(fake)
    return run_init(game, case["launch"], env=case.get("env"), before=case.get("before", ()))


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

ANSWER_CASES = [  # (id, init's answer, the game's answers, step reports, QO_LAST_CAUSE after QO_INIT)
    ("plain success", {"kind": "plain", "code": 0, "msg": "ok", "data": {}}, SUCCESS_TARNO, 2, "ok"),
    ("scrambled success", {"kind": "scrambled", "ts": "1700000000", "code": 0, "msg": "ok", "data": {"a": "b"}},
     SUCCESS_TARNO, 2, "ok"),
    ("refused", {"kind": "plain", "code": 1001, "msg": "游戏不存在"}, [("QO_INIT", 1001, "游戏不存在", "")], 1,
     "platform_refused"),
    ("refused without msg", {"kind": "json", "body": {"code": 7}}, [("QO_INIT", 7, "", "")], 1, "platform_refused"),
    ("negative code", {"kind": "json", "body": {"code": -3, "msg": "x"}}, [("QO_INIT", -3, "x", "")], 1,
     "platform_refused"),
    ("refused with the library's own code", {"kind": "plain", "code": 200, "msg": "初始化失败"}, FAILED, 1,
     "platform_refused"),
    ("non-JSON", {"kind": "raw", "body": "oops"}, FAILED, 1, "answer_not_json"),
    ("empty", {"kind": "raw", "body": ""}, FAILED, 1, "answer_not_json"),
    ("HTTP 500 page", {"kind": "raw", "status": 500, "body": "<html>Internal Server Error</html>"}, FAILED, 1,
     "answer_not_json"),
    ("cut mid-answer", {"kind": "cut", "body": '{"code":0,"msg":"ok","data":{}}'}, FAILED, 1, "platform_closed"),
    ("code as text", {"kind": "json", "body": {"code": "0", "msg": "ok", "data": {}}}, FAILED, 1,
     "answer_unreadable"),
    ("code beyond 32 bits", {"kind": "json", "body": {"code": 4294967296, "msg": "ok", "data": {}}}, FAILED, 1,
     "answer_unreadable"),
    ("no code", {"kind": "json", "body": {"msg": "ok", "data": {}}}, FAILED, 1, "answer_unreadable"),
    ("data missing", {"kind": "json", "body": {"code": 0, "msg": "ok"}}, FAILED, 1, "answer_unreadable"),
    ("data not an object", {"kind": "json", "body": {"code": 0, "msg": "ok", "data": "x"}}, FAILED, 1,
     "answer_unreadable"),
    ("JSON array", {"kind": "json", "body": [0]}, FAILED, 1, "answer_unreadable"),
]


@pytest.mark.parametrize("answer,expected,step_count,cause", [c[1:] for c in ANSWER_CASES],
                         ids=[c[0] for c in ANSWER_CASES])
def test_each_answer_of_the_platform_gives_one_answer(game, platform_server, answer, expected, step_count, cause):
    platform_server.script("init", "index", answer)
    configure(game, platform_server.config(), TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH, ["QO_LAST_CAUSE"])
    assert brief(lines) == expected
    assert lines[-1] == {"call": "QO_LAST_CAUSE", "result": cause}
    assert [s["step"] for s in steps(platform_server)] == ["10"] * step_count


class HungServer:
    """A port whose server takes connections (the system's backlog) and never reads them."""

    def __enter__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(16)
        return self

    def config(self):
        return f"api_url=http://127.0.0.1:{self.socket.getsockname()[1]}\n"

    def __exit__(self, *exc):
        self.socket.close()


# Failures QO_INIT answers alike, (200, "初始化失败"), each named by its own cause. A time-out runs on
# the host's fast clock (the library's 30 s in 3 s). (id, the [setting] lines for the platform's
# fixture, init's scripted answer or None, the fast clock, QO_LAST_CAUSE inside the answer)
ALIKE_FAILURES = [
    ("inline comment in api_url", lambda server: server.config().replace("\n", " ; the platform\n", 1), None,
     False, "api_url_invalid"),
    ("https to an http server", lambda server: server.config().replace("http://", "https://", 1), None, False,
     "tls_failed"),
    ("the template's placeholder host", lambda server: "api_url=https://PLATFORM_API_HOST\n", None, False,
     "api_url_placeholder"),
    ("platform down", lambda server: f"api_url=http://127.0.0.1:{free_port()}\n", None, False, "platform_down"),
    ("connection closed without an answer", lambda server: server.config(), {"kind": "silent", "hold": 0}, False,
     "platform_closed"),
    ("platform silent", lambda server: server.config(), {"kind": "silent"}, True, "platform_timeout"),
    ("whole server hung", None, None, True, "platform_timeout"),
]


@pytest.mark.parametrize("setting,answer,fast,cause", [c[1:] for c in ALIKE_FAILURES],
                         ids=[c[0] for c in ALIKE_FAILURES])
def test_failures_answered_alike_each_name_their_cause(game, platform_server, setting, answer, fast, cause):
    if answer is not None:
        platform_server.script("init", "index", answer)
    with HungServer() as hung:
        configure(game, setting(platform_server) if setting else hung.config(), TARNO_SECTION)
        before = ([["fast_clock", "10"]] if fast else []) + [["inside_next_callback", "QO_LAST_CAUSE"]]
        lines = run_init(game, TARNO_LAUNCH, ["QO_LAST_CAUSE"], before=before)
    assert brief(lines) == FAILED
    # Read inside the answer and after the export alike.
    assert [l for l in lines if l.get("call") == "QO_LAST_CAUSE"] == [{"call": "QO_LAST_CAUSE", "result": cause}] * 2


def test_the_cause_belongs_to_the_thread_that_got_the_answer(game, platform_server):
    configure(game, f"api_url=http://127.0.0.1:{free_port()}\n", TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH, ["QO_LAST_CAUSE"], ["on_threads", "1", "QO_LAST_CAUSE"], before=[["QO_LAST_CAUSE"]])
    causes = [l["result"] for l in lines if l.get("call") == "QO_LAST_CAUSE"]
    assert causes == ["", "platform_down", ""]


def test_platform_down_gives_one_failure_and_one_step_attempt(game):
    configure(game, f"api_url=http://127.0.0.1:{free_port()}\n", TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH)
    assert brief(lines) == FAILED
    assert sum(l.startswith("curl_easy_perform() 失败: ") for l in game.log_lines()) == 2  # step "10", init


@pytest.mark.parametrize("answer", [{"kind": "silent"}, {"kind": "plain", "code": 0, "msg": "ok", "data": {},
                                               "delay": 10}], ids=["never answers", "answers too late"])
def test_stalled_platform_gives_one_failure_within_the_time_out(tmp_path, platform_server, answer):
    # QO_INIT in a process of the static core, whose transport time-outs can be lowered.
    platform_server.script("init", "index", answer)
    folder = tmp_path / "probe"
    folder.mkdir()
    shutil.copy(built("fixtures/api_probe/api_probe.exe"), folder / "api_probe.exe")
    (folder / "QOSdk_config.ini").write_text("[setting]\ndebug=1\n" + platform_server.config() +
                                             f"token_key={TOKEN_KEY}\n", encoding="utf-8")
    out = folder / "answers.txt"
    started = time.monotonic()
    proc = run_windows(folder / "api_probe.exe", ["--timeouts", "1000", "1500", "--out", winpath(out), "init",
                                                  "channel=ku25_pc&uid=U15"], cwd=folder)
    elapsed = time.monotonic() - started
    assert proc.returncode == 0, proc.stderr
    assert out.read_text(encoding="utf-8").splitlines() == ["QO_INIT\t200\t初始化失败\t"]
    assert elapsed < 9
    assert [s["biz"]["step"] for s in platform_server.requests("client", "sdk_step_report")] == ["10"]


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


# ---- every channel: launch text -> request, session and answer ------------------------

def jwt(payload):
    part = base64.urlsafe_b64encode(json.dumps(payload).encode()).decode().rstrip("=")
    return "eyJhbGciOiJIUzI1NiJ9." + part + ".c2ln"


XL_DATA = jwt({"vip_info": {"level": 5}})
CLOSED_PORT = 1  # nothing listens there: the hall link is tried and breaks
SECTION = "[{0}]\nchannel={1}\ngame_id={2}\ngame_name=mirn\npf_game_id=2{2}\npackage_id=3{2}\n"
FEIHUO_JSON = '{"uid":3000000000,"token":"ft","sid":2,"channel_id":5,"time":1700000000,"sign":"fs"}'

# id, launch text, fakes, config sections, env, init answer data,
# request members expected / absent, answer channel name, user id in step "10", game data members
CHANNEL_CASES = [
    dict(id="0 none", launch="hello world", request={}, absent=["channel"], channel="", user=""),
    dict(id="1 qqgame", launch=f"-x extraInfo:id:OPENID1,key:K1,pfkey:PK1,port:{CLOSED_PORT},channel:qqgame,game_id:11",
         request={"id": "OPENID1", "key": "K1", "pfkey": "PK1", "channel": "qqgame", "game_id": "11"},
         channel="qqgame", user="OPENID1"),
    dict(id="2 360 box", launch="360GameContext extraInfo:user_id:U2,channel:game360,game_id:22",
         request={"user_id": "U2", "channel": "game360", "game_id": "22"}, channel="game360", user=""),
    dict(id="3 xunlei", launch=f"xlData={XL_DATA} userId=U3 gameId=G3 ext=channel%3Dxunlei%2Cgame_id%3D33",
         fakes=["xunlei"], request={"xlData": XL_DATA, "userId": "U3", "gameId": "G3", "channel": "xunlei",
                                    "game_id": "33"},
         channel="xunlei", user="U3", game_data={"xunlei_viplv": "5"},
         fake_calls=["XL_Report game=G3 user=U3 action=3 params=(null)",
                     "XL_Report game=G3 user=U3 action=4 params=(null)", "XL_UserAuthentic window_pid="]),
    dict(id="4 steam", launch="steamid=1", sections="[Steam]\n", request={}, absent=["channel", "steamid"],
         channel="", user=""),
    dict(id="5 zhengu", launch="channel=zhengu_pc&game_id=1&package_id=2&tf_planid=3&tpl_id=4&game_name=abc"
                              "&pf_game_id=5&user_id=U5",
         request={"channel": "zhengu_pc", "tf_planid": "3", "game_name": "abc", "user_id": "U5"},
         channel="zhengu_pc", user="U5"),
    dict(id="6 lenovo", launch="channel=lenovo_pc&user_id=U6&game_id=66",
         request={"channel": "lenovo_pc", "user_id": "U6"}, channel="lenovo_pc", user="U6"),
    dict(id="7 360 rg", launch="channel=game360rg&user_id=U7&game_id=77", fakes=["pay360"],
         answer_data={"channel_init_params": {"appid": "A7", "qid": "3000000000"}},
         request={"channel": "game360rg", "user_id": "U7"}, channel="game360rg", user="U7",
         fake_calls=["SDK360_Init size=268 appid=A7 qid=3000000000"]),
    dict(id="8 swjoy", launch="channel=swjoy_pc&game_id=88&user_id=U8",
         request={"channel": "swjoy_pc", "user_id": "U8"}, channel="swjoy_pc", user=""),
    dict(id="9 360 engine", launch="", fakes=["engine"],
         env={"FAKE_ENGINE_EXTS": "channel=360plu,game_id=99,server_id=7,qid=Q9", "FAKE_ENGINE_SKEY": "sk9"},
         request={"channel": "360plu", "game_id": "99", "game360plu_server_id": "7", "qid": "Q9"},
         absent=["server_id"], channel="360plu", user="", game_data={"server_id": "sk9"}),
    dict(id="10 tarno", launch=TARNO_LAUNCH, sections=TARNO_SECTION,
         request={"token": "tok-secret-1", "channel": "tarno"}, channel="tarno", user=""),
    dict(id="11 iqiyi", launch="agent=iqiyi&user_id=U11&game_id=1011&server_id=3&time=1700000000&sign=sg11",
         fakes=["iqiyi"], env={"FAKE_IQIYI_INIT": "-1"}, sections=SECTION.format("iqiyi_pc", "iqiyi", "111"),
         request={"channel": "iqiyi", "game_id": "111", "game_name": "mirn", "pf_game_id": "2111",
                  "package_id": "3111", "user_id": "U11", "agent": "iqiyi", "iqiyi_game_id": "1011",
                  "iqiyi_server_id": "3", "time": "1700000000", "sign": "sg11"},
         absent=["server_id"], channel="iqiyi", user="U11",
         fake_calls=["Init_iqiyi_gamesdk user=U11 user_len=3 game=1011 sign=sg11 sign_len=4 server=3"]),
    dict(id="12 feihuo", launch="game.exe --parameters=" + FEIHUO_JSON,
         sections=SECTION.format("feihuo_pc", "feihuo", "121"),
         request={"channel": "feihuo", "game_id": "121", "uid": "3000000000", "token": "ft", "sid": "2",
                  "channel_id": "5", "slug": "mirn", "time": "1700000000", "sign": "fs"},
         channel="feihuo", user="3000000000"),
    dict(id="12 feihuo bare words", launch="--parameters={uid:77,token:ft,channel_id:c9}",
         sections=SECTION.format("feihuo_pc", "feihuo", "121"),
         request={"uid": "77", "token": "ft", "sid": "1", "channel_id": "c9", "time": "", "sign": ""},
         channel="feihuo", user="77"),
    dict(id="12 feihuo without parameters", launch="game.exe",
         sections=SECTION.format("feihuo_pc", "feihuo", "121"),
         request={"uid": "", "token": "", "sid": "1", "channel_id": "", "time": "", "sign": ""},
         channel="feihuo", user=""),
    dict(id="13 45yx", launch="channel=game45yxpc&uid=U13", request={"uid": "U13"}, channel="game45yxpc",
         user="U13"),
    dict(id="14 9hou", launch="channel=game9houpc&uid=U14", request={"uid": "U14"}, channel="game9houpc",
         user="U14"),
    dict(id="15 ku25", launch="channel=ku25_pc&server_id=7&uid=U15", request={"ku25_server_id": "7", "uid": "U15"},
         absent=["server_id"], channel="ku25_pc", user="U15"),
    dict(id="15 ku25 key not at a pair start", launch="channel=ku25_pc&xserver_id=1&server_id=7",
         request={"xserver_id": "1", "server_id": "7"}, absent=["ku25_server_id"], channel="ku25_pc", user=""),
]


@pytest.mark.parametrize("case", CHANNEL_CASES, ids=[c["id"] for c in CHANNEL_CASES])
def test_each_channel_sends_its_channel_data_and_succeeds(game, platform_server, case):
    lines = run_case(game, platform_server, case)

    assert brief(lines) == [("QO_INIT", 0, "初始化成功", case["channel"])]
    biz = init_request(platform_server)
    assert {k: biz.get(k) for k in case["request"]} == case["request"]
    assert [k for k in case.get("absent", []) if k in biz] == []
    assert [(s["step"], s["user_id"], s["sdk_type"]) for s in steps(platform_server)] == [
        ("10", case["user"], "1")] * 2
    data = json.loads(lines[0]["data"])
    assert list(data) == GAME_DATA_MEMBERS
    expected_data = {"server_id": "", "xunlei_viplv": "", "channel": case["channel"], "client": ""}
    expected_data.update(case.get("game_data", {}))
    assert {k: data[k] for k in GAME_DATA_MEMBERS[1:]} == expected_data
    calls = game.fake_calls()
    for expected, actual in zip(case.get("fake_calls", []), calls):
        assert actual.startswith(expected)
    assert len(calls) >= len(case.get("fake_calls", []))


def test_hall_token_only_for_the_channel_name_qqgame(game, platform_server):
    # Detected as the hall channel, but named otherwise: no hall token in the key.
    configure(game, platform_server.config())
    lines = run_init(game, f"-x extraInfo:id:OPENID1,key:K1,pfkey:PK1,port:{CLOSED_PORT},channel:other")
    assert token_fields(json.loads(lines[0]["data"])["callback_key"])[11] == ""


def test_hall_token_of_the_qqgame_channel_carries_id_and_key(game, platform_server):
    configure(game, platform_server.config())
    lines = run_init(game, f"-x extraInfo:id:OPENID1,key:K1,pfkey:PK1,port:{CLOSED_PORT},channel:qqgame")
    hall_token = token_fields(json.loads(lines[0]["data"])["callback_key"])[11]
    assert token_fields(hall_token) == ["OPENID1", "K1"]


# ---- the channels' own failures -----------------------------------------------------------

def success(channel):
    return ("QO_INIT", 0, "初始化成功", channel)


RG_LAUNCH = "channel=game360rg&user_id=U7"
RG_DATA = {"channel_init_params": {"appid": "A7", "qid": "42"}}
IQIYI_LAUNCH = "agent=iqiyi&user_id=U11&game_id=1011&server_id=3&sign=sg11"
IQIYI_SECTION = SECTION.format("iqiyi_pc", "iqiyi", "111")
IQIYI_REFUSED = ("QO_INIT", 200, "未成年人不允许登录", "iqiyi")
IQIYI_ERROR = ("QO_INIT", 200, "iQiyi PC初始化异常", "iqiyi")

# id, launch, fakes, sections, env, init answer data, answers, step count (None: no request at all),
# QO_LAST_CAUSE read inside the first answer
CHANNEL_FAULTS = [
    dict(id="10 section incomplete", launch=TARNO_LAUNCH, sections="[tarno_pc]\nchannel=tarno\n",
         answers=[("QO_INIT", 200, "QOSdk_config.ini配置错误请检查", ""), success("")], steps=2, cause="config_invalid"),
    dict(id="3 authentication refused", launch="userId=U3 gameId=G3 xlData=x", fakes=["xunlei"],
         env={"FAKE_XL_USERAUTHENTIC": "0"},
         answers=[("QO_EXIT", 0, "退出游戏", ""), success("")], steps=2, cause="channel_failed"),
    # The game ends the session from inside that answer: nothing follows it.
    dict(id="10 section incomplete, the game exits on it", launch=TARNO_LAUNCH, sections="[tarno_pc]\nchannel=tarno\n",
         before=[["inside_next_callback", "QO_EXIT"]],
         answers=[("QO_INIT", 200, "QOSdk_config.ini配置错误请检查", "")], steps=None),
    dict(id="3 authentication refused, the game exits on it", launch="userId=U3 gameId=G3 xlData=x",
         fakes=["xunlei"], env={"FAKE_XL_USERAUTHENTIC": "0"}, before=[["inside_next_callback", "QO_EXIT"]],
         answers=[("QO_EXIT", 0, "退出游戏", "")], steps=None),
    dict(id="3 launcher library missing", launch="userId=U3 gameId=G3 xlData=x", answers=[success("")], steps=2, cause="ok"),
    dict(id="3 launcher without XL_Report", launch="userId=U3 gameId=G3 xlData=x", fakes=["xunlei_no_report"],
         answers=[success("")], steps=2),
    dict(id="7 kit missing", launch=RG_LAUNCH, answer_data=RG_DATA,
         answers=[("QO_INIT", 200, "初始化失败，无法加载 SDK DLL", "")], steps=1, cause="channel_dll_missing"),
    dict(id="7 kit entry missing", launch=RG_LAUNCH, fakes=["pay360_no_async"], answer_data=RG_DATA,
         answers=[("QO_INIT", 200, "初始化失败，无法获取函数地址", "")], steps=1, cause="channel_entry_missing"),
    dict(id="7 kit init refused", launch=RG_LAUNCH, fakes=["pay360"], env={"FAKE_360SDK_INIT_RESULT": "5"},
         answer_data=RG_DATA, answers=FAILED, steps=1, cause="channel_failed"),
    dict(id="7 answer without appid", launch=RG_LAUNCH, fakes=["pay360"],
         answer_data={"channel_init_params": {"qid": "42"}}, answers=FAILED, steps=1, cause="answer_unreadable"),
    dict(id="7 qid not a number", launch=RG_LAUNCH, fakes=["pay360"],
         answer_data={"channel_init_params": {"appid": "A7", "qid": "4x2"}}, answers=FAILED, steps=1),
    dict(id="7 qid as a number", launch=RG_LAUNCH, fakes=["pay360"],
         answer_data={"channel_init_params": {"appid": "A7", "qid": 42}}, answers=FAILED, steps=1),
    dict(id="11 minor refused", launch=IQIYI_LAUNCH, fakes=["iqiyi"], sections=IQIYI_SECTION,
         env={"FAKE_IQIYI_INIT": "-2"}, answers=[IQIYI_REFUSED], steps=None, cause="channel_failed"),
    dict(id="11 game_id not a number", launch="agent=iqiyi&user_id=U11&game_id=abc", fakes=["iqiyi"],
         sections=IQIYI_SECTION, answers=[IQIYI_ERROR], steps=None, cause="invalid_argument"),
    dict(id="11 server_id beyond 32 bits", launch="agent=iqiyi&user_id=U11&game_id=1&server_id=2147483648",
         fakes=["iqiyi"], sections=IQIYI_SECTION, answers=[IQIYI_ERROR], steps=None, cause="invalid_argument"),
    dict(id="11 sdk missing goes on", launch=IQIYI_LAUNCH, sections=IQIYI_SECTION,
         answers=[success("iqiyi")], steps=2),
    dict(id="11 sdk entry missing goes on", launch=IQIYI_LAUNCH, fakes=["iqiyi_no_init"], sections=IQIYI_SECTION,
         answers=[success("iqiyi")], steps=2),
    dict(id="11 adult", launch=IQIYI_LAUNCH, fakes=["iqiyi"], sections=IQIYI_SECTION,
         env={"FAKE_IQIYI_INIT": "-1"}, answers=[success("iqiyi")], steps=2),
    dict(id="1 hall port not a number", launch="-x extraInfo:id:OPENID1,key:K1,pfkey:PK1,port:abc,channel:qqgame",
         answers=[success("qqgame")], steps=2),
    dict(id="1 hall id missing", launch="-x extraInfo:key:K1,pfkey:PK1,port:4000,channel:qqgame",
         answers=[success("qqgame")], steps=2),
    dict(id="1 hall port out of range", launch="-x extraInfo:id:O1,key:K1,pfkey:PK1,port:70000,channel:qqgame",
         answers=[success("qqgame")], steps=2),
]


@pytest.mark.parametrize("case", CHANNEL_FAULTS, ids=[c["id"] for c in CHANNEL_FAULTS])
def test_channel_failures_answer_exactly(game, platform_server, case):
    if "cause" in case:
        case = dict(case, before=[["inside_next_callback", "QO_LAST_CAUSE"]])
    lines = run_case(game, platform_server, case)
    assert brief(lines) == case["answers"]
    if "cause" in case:
        assert [l for l in lines if "call" in l] == [{"call": "QO_LAST_CAUSE", "result": case["cause"]}]
    if case["steps"] is None:
        assert platform_server.requests() == []
    else:
        assert [s["step"] for s in steps(platform_server)] == ["10"] * case["steps"]
        assert len(platform_server.requests("init", "index")) == 1


def test_kit_refusal_releases_the_kit(game, platform_server):
    platform_server.script("init", "index", {"kind": "plain", "code": 0, "msg": "ok", "data": RG_DATA})
    configure(game, platform_server.config())
    game.add_fake("pay360")
    run_init(game, RG_LAUNCH, env={"FAKE_360SDK_INIT_RESULT": "5"})
    lines = game.log_lines()
    assert ["dwSize: 268", "wszAppId: A7", "u64Qid: 42", "pSDK360_Init result: 5"] == [
        l for l in lines if l.startswith(("dwSize", "wszAppId", "u64Qid", "pSDK360_Init"))]


def test_tarno_config_missing_beside_the_program(game, platform_server, tmp_path):
    # The channel comes from the configuration file in the current folder; the
    # program folder's file has no [tarno_pc] section.
    configure(game, platform_server.config())
    elsewhere = tmp_path / "cwd"
    elsewhere.mkdir()
    (elsewhere / "QOSdk_config.ini").write_text(TARNO_SECTION, encoding="utf-8")
    lines = run_init(game, TARNO_LAUNCH, cwd=elsewhere)
    assert brief(lines) == [("QO_INIT", 200, "QOSdk_config.ini配置错误请检查", ""), success("")]
    assert init_request(platform_server)["token"] == "tok-secret-1"


def test_null_launch_text_counts_as_empty(game, platform_server):
    configure(game, platform_server.config(), TARNO_SECTION)
    lines = run_init(game, None)
    assert brief(lines) == SUCCESS_TARNO
    assert "QO_INIT----strtemp----:" in game.log_lines()


# The encodings a configuration file is saved in: the players' ANSI code page
# (936), as the platform ships it; Notepad's "Unicode" (UTF-16 with its mark);
# UTF-8 with and without its mark.
CONFIG_ENCODINGS = {
    "code page 936": lambda text: text.encode("gbk"),
    "UTF-16": lambda text: b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le"),
    "UTF-8 with its mark": lambda text: text.encode("utf-8-sig"),
    "UTF-8": lambda text: text.encode("utf-8"),
}


@pytest.mark.parametrize("encoding", CONFIG_ENCODINGS)
def test_tarno_values_reach_the_request_as_utf8(game, platform_server, encoding):
    text = ("[setting]\ndebug=1\n" + platform_server.config() + f"token_key={TOKEN_KEY}\n" +
            TARNO_SECTION.replace("game_name=mirn", "game_name=游戏名"))
    (game.root / "QOSdk_config.ini").write_bytes(CONFIG_ENCODINGS[encoding](text))
    lines = run_init(game, TARNO_LAUNCH)
    assert brief(lines) == SUCCESS_TARNO
    assert init_request(platform_server)["game_name"] == "游戏名"


# ---- delivery to the game's callback, through QO_INIT ---------------------------------------

def test_without_a_callback_nothing_is_delivered_and_one_line_logged(game, platform_server):
    configure(game, platform_server.config(), TARNO_SECTION)
    lines, proc = game.run(["QO_INIT", TARNO_LAUNCH])
    assert proc.returncode == 0, proc.stderr
    assert lines == [{"done": True}]
    log = game.log_lines()
    assert log.count("initCallBack-----") == 1
    assert not [l for l in log if l.startswith(("qo_callback", "initCallBack type:"))]
    assert len(platform_server.requests("init", "index")) == 1  # the work is done all the same


def test_a_second_registration_takes_over(game, platform_server):
    configure(game, platform_server.config(), TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH, ["RegisterCallback", "second"], ["QO_INIT", TARNO_LAUNCH])
    assert [(l.get("receiver"), l["code"]) for l in lines if "type" in l] == [(None, 0), ("second", 0)]


def test_a_null_registration_silences_the_answers(game, platform_server):
    configure(game, platform_server.config(), TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH, ["RegisterCallback", "null"], ["QO_INIT", TARNO_LAUNCH])
    assert brief(lines) == SUCCESS_TARNO  # only the first QO_INIT's
    assert len(platform_server.requests("init", "index")) == 2


def test_only_the_init_answer_carries_the_channel_name(game, platform_server):
    configure(game, platform_server.config())
    game.add_fake("xunlei")
    lines = run_init(game, "userId=U3 gameId=G3 xlData=x ext=channel%3Dxunlei", env={"FAKE_XL_USERAUTHENTIC": "0"})
    assert brief(lines) == [("QO_EXIT", 0, "退出游戏", ""), success("xunlei")]
    assert len({l["thread"] for l in lines if "type" in l}) == 1  # both on the calling thread


def test_a_long_message_arrives_whole(game, platform_server):
    message = "长" * 40000 + "x" * 25536  # 65536 characters, more than 128 KiB of UTF-8
    platform_server.script("init", "index", {"kind": "plain", "code": 4001, "msg": message})
    configure(game, platform_server.config(), TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH)
    assert brief(lines) == [("QO_INIT", 4001, message, "")]


def test_a_data_text_of_more_than_64_kib_arrives_whole(game, platform_server):
    # The channel name becomes part of the game data and is the answer's channel.
    name = "渠" * 30000 + "c" * 10000  # 40000 characters, 100000 bytes of UTF-8
    launch = game.root / "launch.txt"
    launch.write_text("channel=ku25_pc&uid=U15&channel=" + name, encoding="utf-8")
    configure(game, platform_server.config())
    lines = run_init(game, "@" + winpath(launch), ["QO_GET_CHANNEL"])
    (answer,) = [l for l in lines if "type" in l]
    assert (answer["code"], answer["channel"]) == (0, name)
    assert len(answer["data"].encode("utf-8")) > 64 * 1024
    assert json.loads(answer["data"])["channel"] == name
    assert lines[-1] == {"call": "QO_GET_CHANNEL", "result": name}
    # The log carries a prefix of it in each line, not the whole text again and again.
    longest = max(game.log_lines(), key=len)
    assert len(longest.encode("utf-8")) < 2300, longest[:80]
    assert game.log_path.stat().st_size < 64 * 1024


# A channel's own steps log parts of the launch text too: each line carries a prefix.
LONG = "x" * 100000
LONG_LAUNCH_CASES = [
    dict(id="12 feihuo parameters", launch='--parameters={"uid":1,"token":"' + LONG + '"}',
         sections=SECTION.format("feihuo_pc", "feihuo", "121")),
    dict(id="11 iqiyi values", launch=f"agent=iqiyi&user_id={LONG}&game_id=1&server_id=3", fakes=["iqiyi"],
         env={"FAKE_IQIYI_INIT": "-1"}, sections=IQIYI_SECTION),
    dict(id="3 xunlei tokens", launch=f"userId={LONG} gameId=G3 xlData=x", fakes=["xunlei"]),
    dict(id="1 hall ids", launch=f"-x extraInfo:id:{LONG},key:K1,pfkey:PK1,port:{CLOSED_PORT},channel:qqgame"),
]


@pytest.mark.parametrize("case", LONG_LAUNCH_CASES, ids=[c["id"] for c in LONG_LAUNCH_CASES])
def test_a_long_launch_text_reaches_the_log_as_prefixes(game, platform_server, case):
    launch = game.root / "launch.txt"
    launch.write_text(case["launch"], encoding="utf-8")
    lines = run_case(game, platform_server, dict(case, launch="@" + winpath(launch)))
    assert [a["code"] for a in lines if a.get("type") == "QO_INIT"][-1] == 0
    longest = max(game.log_lines(), key=len)
    assert len(longest.encode("utf-8")) < 2300, longest[:80]
    assert game.log_path.stat().st_size < 96 * 1024


def test_exports_called_from_inside_the_init_callback(game, platform_server):
    configure(game, platform_server.config(), TARNO_SECTION)
    lines = run_init(game, TARNO_LAUNCH, ["inside_next_callback", "QO_GET_CHANNEL"], ["QO_INIT", TARNO_LAUNCH],
                     ["inside_next_callback", "QO_INIT", "channel=ku25_pc&uid=U15"], ["QO_INIT", TARNO_LAUNCH])
    shapes = [("call", l["call"], l["result"]) if "call" in l else ("answer", l["code"], l["channel"]) for l in lines]
    assert shapes == [("answer", 0, "tarno"),
                      ("answer", 0, "tarno"), ("call", "QO_GET_CHANNEL", "tarno"),
                      # the nested initialisation answers inside the outer answer's call
                      ("answer", 0, "tarno"), ("answer", 0, "ku25_pc")]
    assert len(platform_server.requests("init", "index")) == 4


def test_initialisations_on_several_threads_at_once_each_answer_once(game, platform_server):
    # An initialisation another thread begins meanwhile is no call from inside this one's callback.
    configure(game, platform_server.config(), TARNO_SECTION)
    lines, proc = game.run(["RegisterCallback"], ["on_threads", "8", "QO_INIT", TARNO_LAUNCH])
    assert proc.returncode == 0, proc.stderr
    assert brief(lines) == SUCCESS_TARNO * 8
    assert len({l["thread"] for l in lines if "type" in l}) == 8
    assert not [l for l in game.log_lines() if "from its callback" in l]


# ---- channel 1: the hall link, and unloading while it lives -----------------------------------

PAY_CLOSE = '{"cmd":"pay_close"}'


def hall_launch(openid, port):
    return f"-x extraInfo:id:{openid},key:K1,pfkey:PK1,port:{port},channel:qqgame"


def test_init_starts_the_hall_link_with_the_encoded_openid(game, platform_server, start_hall):
    hall = start_hall({"connections": [[{"text": PAY_CLOSE}]]})
    configure(game, platform_server.config())
    lines = run_init(game, hall_launch("OPEN#1?x", hall.port), ["pump", 2500])
    assert brief(lines) == [success("qqgame")]
    assert [e["path"] for e in hall.events("connect")] == ["/websocket/OPEN%231%3Fx"]
    assert [s["step"] for s in steps(platform_server)] == ["10", "10", "20", "80"]
    assert f"port-----{hall.port}" in game.log_lines()


def test_a_refused_init_starts_no_hall_link(game, platform_server, start_hall):
    hall = start_hall({})
    platform_server.script("init", "index", {"kind": "plain", "code": 1001, "msg": "游戏不存在"})
    configure(game, platform_server.config())
    lines = run_init(game, hall_launch("OPENID1", hall.port), ["pump", 1500])
    assert brief(lines) == [("QO_INIT", 1001, "游戏不存在", "")]
    assert hall.events("connect") == []
    assert [s["step"] for s in steps(platform_server)] == ["10"]


def test_a_live_hall_link_keeps_the_library_mapped_after_the_games_unload(game, platform_server, start_hall):
    # The hall sends its notice only after the game has freed the library.
    hall = start_hall({"connections": [[{"sleep": 2.5}, {"text": PAY_CLOSE}]]})
    configure(game, platform_server.config())
    started = time.monotonic()
    lines = run_init(game, hall_launch("OPENID1", hall.port), ["pump", 1000], ["module_state"], ["unload"],
                     ["module_state"], ["pump", 3000], ["module_state"])
    elapsed = time.monotonic() - started
    before, after_unload, later = [l for l in lines if l.get("call") == "module_state"]
    (unload,) = [l for l in lines if l.get("call") == "unload"]
    assert unload["result"] is True and unload["ms"] < 500  # FreeLibrary does not wait for the link
    # The poll thread holds the library: still mapped, the thread still runs ...
    assert before["mapped"] and after_unload["mapped"] and later["mapped"]
    assert after_unload["threads"] == before["threads"] == later["threads"]
    # ... the socket is still open and the game's thread still handles the events.
    assert [s["step"] for s in steps(platform_server)] == ["10", "10", "20", "80"]
    assert "data-----收到pay_close" in game.log_lines()
    # The process ends without waiting for the link, and that closes the socket.
    assert elapsed < 4 + 3 + 8
    deadline = time.monotonic() + 10
    while not hall.events("closed") and time.monotonic() < deadline:
        time.sleep(0.1)
    assert len(hall.events("closed")) == 1


def test_a_second_init_replaces_the_hall_link(game, platform_server, start_hall):
    hall = start_hall({})
    configure(game, platform_server.config())
    lines = run_init(game, hall_launch("OPENA", hall.port), ["pump", 1000], ["module_state"],
                     ["QO_INIT", hall_launch("OPENB", hall.port)], ["pump", 1000], ["module_state"])
    assert brief(lines) == [success("qqgame")] * 2
    first, second = [l for l in lines if l.get("call") == "module_state"]
    assert second["threads"] == first["threads"]  # the old poll thread ended
    assert [e["path"] for e in hall.events("connect")] == ["/websocket/OPENA", "/websocket/OPENB"]
    assert len(hall.events("closed")) >= 1  # the old link said goodbye


# ---- no credential of any channel's launch text reaches the debug log in clear -------------------

SECRET_CASES = [
    dict(id="1 qqgame", launch="-x extraInfo:id:OPENID1,key:SECRETk1,openkey:SECRETok1,pfkey:SECRETpf1,"
                               f"port:{CLOSED_PORT},channel:qqgame", secrets=["SECRETk1", "SECRETok1", "SECRETpf1"]),
    dict(id="2 360 box", launch="360GameContext extraInfo:user_id:U2,auth_key:SECRETak2,sign:SECRETsg2",
         secrets=["SECRETak2", "SECRETsg2"]),
    dict(id="3 xunlei", launch=f"userId=U3 gameId=G3 xlData={XL_DATA} ext=authKey%3DSECRETak3%2Csign%3DSECRETsg3",
         fakes=["xunlei"], secrets=[XL_DATA, "SECRETak3", "SECRETsg3"]),
    dict(id="4 steam", launch="ticket=SECRETtk4", sections="[Steam]\n", secrets=["SECRETtk4"]),
    dict(id="7 360 rg", launch="channel=game360rg&user_id=U7&sign=SECRETsg7&auth_key=SECRETak7",
         fakes=["pay360"], answer_data=RG_DATA, secrets=["SECRETsg7", "SECRETak7"]),
    # the channel's proof is "code", a name the platform's answers use for their own numbers
    dict(id="8 swjoy", launch="channel=swjoy_pc&code=SECRETcd8,TAIL8&game_id=5", secrets=["SECRETcd8", "TAIL8"]),
    # skey becomes the game data's server_id: masked as such on this channel only
    dict(id="9 360 engine", launch="", fakes=["engine"],
         env={"FAKE_ENGINE_EXTS": "channel=360plu,qid=Q9,sign=SECRETsg9", "FAKE_ENGINE_SKEY": "SECRETsk9"},
         secrets=["SECRETsg9", "SECRETsk9"]),
    dict(id="10 tarno", launch="--token=SECRETt10 --tokenLogin=SECRETtl10 --tcext=SECRETtc10 --source=desk",
         sections=TARNO_SECTION, secrets=["SECRETt10", "SECRETtl10", "SECRETtc10"]),
    dict(id="11 iqiyi", launch="agent=iqiyi&user_id=U11&game_id=1&sign=SECRETsg11", fakes=["iqiyi"],
         env={"FAKE_IQIYI_INIT": "-1"}, sections=IQIYI_SECTION, secrets=["SECRETsg11"]),
    dict(id="12 feihuo JSON", launch='--parameters={"uid":1,"token":"SECRETt12","sign":"SECRETsg12"}',
         sections=SECTION.format("feihuo_pc", "feihuo", "121"), secrets=["SECRETt12", "SECRETsg12"]),
    dict(id="12 feihuo bare words", launch="--parameters={uid:1,token:SECRETt12b,sign:SECRETsg12b}",
         sections=SECTION.format("feihuo_pc", "feihuo", "121"), secrets=["SECRETt12b", "SECRETsg12b"]),
    dict(id="15 ku25", launch="channel=ku25_pc&uid=U15&token=SECRETt15&sign=SECRETsg15",
         secrets=["SECRETt15", "SECRETsg15"]),
]


@pytest.mark.parametrize("case", SECRET_CASES, ids=[c["id"] for c in SECRET_CASES])
def test_no_credential_reaches_the_log_in_clear(game, platform_server, case):
    lines = run_case(game, platform_server, case)
    answers = [l for l in lines if l.get("type") == "QO_INIT"]
    assert [a["code"] for a in answers][-1] == 0
    callback_key = json.loads(answers[-1]["data"])["callback_key"]
    assert callback_key
    log = game.log_path.read_text(encoding="utf-8-sig")
    assert "QO_INIT----strtemp----:" in log and "payload------1111--:" in log
    for secret in case["secrets"] + [callback_key]:
        leaks = [line for line in log.splitlines() if secret in line]
        assert leaks == [], secret


# ---- further rules of the initialisation ---------------------------------------------------------

# A key that is missing or not 11 printable ASCII characters (the template's
# TOKEN_KEY_11 has 12) would give the game a session without a callback key:
# the configuration error instead, before anything reaches the platform, and
# one log line that never shows the value.
HALL_LAUNCH = f"-x extraInfo:id:OPENID1,key:K1,pfkey:PK1,port:{CLOSED_PORT},channel:qqgame"
UNUSABLE_TOKEN_KEYS = [  # (id, the key's line in [setting], launch text)
    ("missing", "", TARNO_LAUNCH),
    ("empty", "token_key=\n", TARNO_LAUNCH),
    ("template placeholder", "token_key=TOKEN_KEY_11\n", TARNO_LAUNCH),
    ("ten characters", "token_key=Short-Key0\n", TARNO_LAUNCH),
    ("not ASCII", "token_key=Tk-01234\u00e9xy\n", TARNO_LAUNCH),
    ("missing, QQ Game hall (whose extension token needs it too)", "", HALL_LAUNCH),
]


@pytest.mark.parametrize("line,launch", [c[1:] for c in UNUSABLE_TOKEN_KEYS], ids=[c[0] for c in UNUSABLE_TOKEN_KEYS])
def test_an_unusable_token_key_is_the_configuration_error(game, platform_server, line, launch):
    game.write_config("[setting]\ndebug=1\n" + platform_server.config() + line + TARNO_SECTION)
    lines = run_init(game, launch, ["QO_LAST_CAUSE"])
    assert brief(lines) == [("QO_INIT", 200, "QOSdk_config.ini配置错误请检查", "")]
    assert lines[-1] == {"call": "QO_LAST_CAUSE", "result": "token_key_invalid"}
    assert platform_server.requests() == []
    log = game.log_lines()
    assert len([l for l in log if l.startswith("[token] setting token_key")]) == 1, log
    value = line.partition("=")[2].strip()
    assert not value or not any(value in l for l in log)


def test_without_a_configuration_file_the_cause_is_config_missing(game):
    lines = run_init(game, TARNO_LAUNCH, ["QO_LAST_CAUSE"])
    assert brief(lines) == [("QO_INIT", 200, "QOSdk_config.ini配置错误请检查", "")]
    assert lines[-1] == {"call": "QO_LAST_CAUSE", "result": "config_missing"}


def test_a_trailing_slash_of_api_url_is_dropped(game, platform_server):
    configure(game, platform_server.config().replace("\n", "//\n", 1), TARNO_SECTION)  # api_url=http://...:N//
    assert brief(run_init(game, TARNO_LAUNCH)) == SUCCESS_TARNO
    # The library's own record of each address (the stand-in's server folds leading slashes of a path).
    posted = [line for line in game.log_lines() if line.startswith("postUrl: ")]
    assert posted and all(line.startswith(f"postUrl: {platform_server.url}/?ct=") for line in posted), posted


def test_engine_without_parameters_keeps_the_channel_data(game, platform_server):
    configure(game, platform_server.config())
    game.add_fake("engine")
    lines = run_init(game, "")
    assert brief(lines) == [success("")]
    assert json.loads(lines[0]["data"])["server_id"] == ""
    assert "游戏参数 exts:获取失败 " in game.log_lines()


def test_zhengu_refusal_shows_its_box_and_goes_on_with_the_earlier_data(game, platform_server):
    configure(game, platform_server.config())
    lines, proc = game.run(["RegisterCallback"], ["QO_INIT", "channel=ku25_pc&uid=U15"], ["dismiss_next_box"],
                           ["QO_INIT", "channel=zhengu_pc&game_id=1"], ["box_seen"])
    assert proc.returncode == 0, proc.stderr
    assert brief(lines) == [success("ku25_pc")] * 2  # the earlier channel data stays
    (box,) = [l for l in lines if "box" in l]
    assert box["box"] == "错误" and box["text"]
    assert [r["biz"]["channel"] for r in platform_server.requests("init", "index")] == ["ku25_pc", "ku25_pc"]


def test_a_second_init_keeps_the_fields_it_does_not_set(game, platform_server):
    configure(game, platform_server.config())
    lines = run_init(game, "channel=ku25_pc&uid=U15&game_id=5", ["QO_INIT", "channel=swjoy_pc&game_id=8"])
    assert brief(lines) == [success("ku25_pc"), success("swjoy_pc")]
    # swjoy takes no user id: the one of the first initialisation stays.
    assert [(s["user_id"], s["game_id"]) for s in steps(platform_server)] == [("U15", "5")] * 2 + [("U15", "8")] * 2


def test_xunlei_authentication_gets_the_games_main_window(game, platform_server):
    configure(game, platform_server.config())
    game.add_fake("xunlei")
    run_init(game, "userId=U3 gameId=G3 xlData=x", window=True)
    (auth,) = [c for c in game.fake_calls() if c.startswith("XL_UserAuthentic")]
    pid = int(auth.split("window_pid=")[1].split()[0])
    assert pid != 0  # the game host's visible window, not none
