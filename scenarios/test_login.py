"""QO_LOGIN through the game host: the login data each channel sends as the
local platform server sees it, the order of everything a login does, every
fault of the platform answered exactly, and the Xunlei heartbeat on a real
timer. One game process per case: the session never resets inside one."""
import socket

import pytest

from game_flow import (TARNO_LAUNCH, answers, configure, fast_clock_if_silent, login_data, run_calls, tarno_section,
                       traffic)
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

LOGIN_OK = {"kind": "plain", "code": 0, "msg": "ok", "data": {"user_id": "u100", "nick": "玩家"}}

# channel, launch text, extra ini sections, fake variant, expected login data
LOGIN_DATA_CASES = [
    ("1 hall", "-x extraInfo:id:OID,key:OKEY,pfkey:PK,port:1", "", None,
     [("openid", "OID"), ("openkey", "OKEY"), ("pf", "qqgame")]),
    ("3 xunlei", "xlData=a.b.c userId=x9 gameId=g7 authKey=AK", "", "xunlei",
     [("user_id", "x9"), ("auth_key", "AK")]),
    # The initialisation keeps no channel data on Steam: nothing to take the ticket from.
    ("4 steam", "channel=steam&ticket=TK&game_id=5", "[Steam]\n", None, []),
    ("8 swjoy", "channel=swjoy_pc&code=C8&game_id=5", "", None, [("code", "C8")]),
    ("6 lenovo", "channel=lenovo_pc&user_id=U6&time=T6&sign=S6", "", None,
     [("uid", "U6"), ("time", "T6"), ("sign", "S6")]),
    ("10 platform pc", TARNO_LAUNCH, tarno_section(), None,
     [("token", "tok-secret-1"), ("source", "desk"), ("tcext", "ext-secret-2")]),
    ("13 45yx", "channel=game45yxpc&UID=U&time=T&sign=S&gid=G&adult=1&cp_uid=CU&cp_appid=CA&cp_exts=CE", "", None,
     [("uid", "U"), ("time", "T"), ("sign", "S"), ("gid", "G"), ("adult", "1"), ("cp_uid", "CU"),
      ("cp_appid", "CA"), ("cp_exts", "CE")]),
    ("15 ku25, server id renamed at init", "channel=ku25_pc&token=K&server_id=7&uid=U&pid=P&sign=S&other=O", "", None,
     [("token", "K"), ("server_id", "7"), ("uid", "U"), ("pid", "P"), ("sign", "S"), ("other", "O")]),
]


@pytest.mark.parametrize("launch,sections,fake,expected", [c[1:] for c in LOGIN_DATA_CASES],
                         ids=[c[0] for c in LOGIN_DATA_CASES])
def test_login_data_per_channel_as_the_platform_sees_it(game, platform_server, launch, sections, fake, expected):
    if fake:
        game.add_fake(fake)
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config(), sections)
    run_calls(game, ["QO_INIT", launch], ["QO_LOGIN"])
    assert login_data(platform_server) == [expected]


def test_success_order_and_the_automatic_role_report(game, platform_server):
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config(), tarno_section())
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"])
    assert answers(lines) == [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功"), ("QO_UPLOAD_ROLE", 0, "上报成功")]
    assert [l["data"] for l in lines if l.get("type") == "QO_LOGIN"] == ['{"user_id":"u100","nick":"玩家"}']
    assert traffic(platform_server) == ["step 30", "user/login", "step 40", "role/user_login"]
    (role,) = platform_server.requests("role", "user_login")
    assert (role["biz"]["event_type"], role["biz"]["user_id"], role["biz"]["server_id"]) == ("1", "u100", "0")
    (_, forty) = platform_server.requests("client", "sdk_step_report")[-2:]
    assert forty["biz"]["step"] == "40" and forty["biz"]["user_id"] == "u100"
    # The login data carries the player's credentials: never in the log in clear.
    assert not any("tok-secret-1" in line or "ext-secret-2" in line for line in game.log_lines())


def test_the_swjoy_proof_stays_out_of_the_log_and_the_answers_code_stays_in(game, platform_server):
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config())
    run_calls(game, ["QO_INIT", "channel=swjoy_pc&code=PROOF8]TAIL8&game_id=5"], ["QO_LOGIN"])
    assert login_data(platform_server) == [[("code", "PROOF8]TAIL8")]]
    log = game.log_lines()
    assert [line for line in log if "PROOF8" in line or "TAIL8" in line] == []
    assert any(line.startswith("cmdLine------channel=swjoy_pc&code=***&game_id=5") for line in log), log
    assert any(line.startswith("[ApiClient] user/login raw response: {\"code\":0,") for line in log), log


def test_numeric_user_id_beyond_32_bits(game, platform_server):
    platform_server.script("user", "login", {"kind": "json", "body": {"code": 0, "data": {"user_id": 3000000000}}})
    configure(game, platform_server.config(), tarno_section())
    run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"])
    (role,) = platform_server.requests("role", "user_login")
    assert role["biz"]["user_id"] == "3000000000"
    assert "QO_LOGIN: user_id from response=3000000000" in game.log_lines()


FAULTS = [
    ("500 page", {"kind": "raw", "status": 500, "body": "<html>Internal Server Error</html>"}, 200, "登陆失败"),
    ("500 with a refusal", {"kind": "plain", "status": 500, "code": 500, "msg": "服务器错误"}, 500, "服务器错误"),
    ("not JSON", {"kind": "raw", "body": "oops"}, 200, "登陆失败"),
    ("empty", {"kind": "raw", "body": ""}, 200, "登陆失败"),
    ("cut mid-answer", {"kind": "cut", "body": '{"code":0,"msg":"ok","data":{"user_id":"u"}}'}, 200, "登陆失败"),
    ("refused", {"kind": "plain", "code": 40001, "msg": "令牌失效"}, 40001, "令牌失效"),
    ("no code", {"kind": "json", "body": {"msg": "ok", "data": {"user_id": "u"}}}, 200, "登陆失败"),
    ("data missing", {"kind": "json", "body": {"code": 0, "msg": "ok"}}, 200, "登陆失败"),
    ("silent", {"kind": "silent"}, 200, "登陆失败"),
]


@pytest.mark.parametrize("answer,code,msg", [c[1:] for c in FAULTS], ids=[c[0] for c in FAULTS])
def test_each_fault_gives_one_answer_and_nothing_after_step_30(game, platform_server, answer, code, msg):
    platform_server.script("user", "login", answer)
    configure(game, platform_server.config(), tarno_section())
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], *fast_clock_if_silent(answer), ["QO_LOGIN"], timeout=120)
    assert answers(lines) == [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", code, msg)]
    assert [l["data"] for l in lines if l.get("type") == "QO_LOGIN"] == [""]
    assert traffic(platform_server) == ["step 30", "user/login"]


def test_platform_down(game):
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    configure(game, f"api_url=http://127.0.0.1:{port}\n", tarno_section())
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"])
    assert answers(lines) == [("QO_INIT", 200, "初始化失败"), ("QO_LOGIN", 200, "登陆失败")]


# The game host runs the library's window timers this many times as often and
# says when they tick, so no test waits for a heartbeat's 10 s.
FAST_TIMERS = ["fast_timers", "100"]


def armed_timers(lines):
    (timers,) = [l["armed"] for l in lines if l.get("call") == "library_timers"]
    return timers


def ticks(lines):
    (count,) = [l["ticks"] for l in lines if l.get("call") == "pump_ticks"]
    return count


def test_xunlei_heartbeat_runs_on_the_games_window_every_10_seconds(game, platform_server):
    game.add_fake("xunlei")
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config())
    lines = run_calls(game, FAST_TIMERS, ["QO_INIT", "xlData=a.b.c userId=x9 gameId=g7 authKey=AK"], ["QO_LOGIN"],
                      ["library_timers"], ["pump_ticks", "1"], window=True)
    assert armed_timers(lines) == [{"ms": 10000, "main_window": True}]
    calls = game.fake_calls()
    # One heartbeat a tick, none before the first.
    assert ticks(lines) >= 1
    assert calls.count("XL_Heartbeat game=g7 user=x9") == ticks(lines), calls
    assert "XL_PlayGame game=g7 server=0 user=x9" in calls


@pytest.mark.parametrize("result,quits", [("0", True), ("3", True), ("1", False)])
def test_360_real_name_check_once_per_process(game, platform_server, result, quits):
    game.add_fake("launcher360")
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config())
    lines = run_calls(game, ["QO_INIT", "360GameContext -x extraInfo:user_id:U2,auth_key:AK2"], ["QO_LOGIN"],
                      ["QO_LOGIN"], env={"FAKE_QH_USERAUTHENTIC": result})
    logins = [("QO_LOGIN", 0, "登录成功"), ("QO_UPLOAD_ROLE", 0, "上报成功")]
    quit_request = [("QO_EXIT", 0, "退出游戏")] if quits else []
    assert answers(lines)[1:] == logins[:1] + quit_request + logins[1:] + logins
    calls = [c.split(" ")[0] for c in game.fake_calls()]
    assert calls == ["QH_UserAuthentic"] + (["QH_Open360Game"] if quits else [])
    assert login_data(platform_server)[0] == [("uid", "U2"), ("auth_key", "AK2")]


XUNLEI_LAUNCH = "xlData=a.b.c userId=x9 gameId=g7 authKey=AK"


def test_a_game_that_exits_inside_the_login_answer_gets_no_heartbeat_and_no_report(game, platform_server):
    game.add_fake("xunlei")
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config())
    # The pump lasts three heartbeats of the fast timers.
    lines = run_calls(game, FAST_TIMERS, ["QO_INIT", XUNLEI_LAUNCH], ["inside_next_callback", "QO_EXIT"],
                      ["QO_LOGIN"], ["library_timers"], ["pump", "300"], window=True)
    assert answers(lines) == [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功")]
    assert armed_timers(lines) == []
    assert traffic(platform_server) == ["step 30", "user/login"]
    calls = game.fake_calls()
    assert not [c for c in calls if c.startswith(("XL_Heartbeat", "XL_PlayGame"))], calls


def test_a_new_init_inside_the_login_answer_ends_the_login_there(game, platform_server):
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config(), tarno_section())
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["inside_next_callback", "QO_INIT", TARNO_LAUNCH],
                      ["QO_LOGIN"])
    assert answers(lines) == [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功"), ("QO_INIT", 0, "初始化成功")]
    assert traffic(platform_server) == ["step 30", "user/login"]


def test_the_heartbeats_timer_keeps_the_library_loaded_until_exit(game, platform_server):
    """A game that frees the library while the heartbeat's timer is armed: the
    library stays mapped and the next tick still runs it. After QO_EXIT a free
    unloads it."""
    game.add_fake("xunlei")
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config())
    lines = run_calls(game, FAST_TIMERS, ["QO_INIT", XUNLEI_LAUNCH], ["QO_LOGIN"], ["unload"], ["module_state"],
                      ["pump_ticks", "1"], window=True)
    (state,) = [l for l in lines if l.get("call") == "module_state"]
    assert state["mapped"]
    assert ticks(lines) >= 1
    assert game.fake_calls().count("XL_Heartbeat game=g7 user=x9") == ticks(lines)

    lines = run_calls(game, ["QO_INIT", XUNLEI_LAUNCH], ["QO_LOGIN"], ["QO_EXIT"], ["unload"], ["module_state"],
                      window=True)
    (state,) = [l for l in lines if l.get("call") == "module_state"]
    assert not state["mapped"]
