"""QO_UPLOAD_ROLE through the game host: what the local platform server
receives (values with "&" arrive whole), every fault of the platform answered
exactly, and the Xunlei and iQIYI side calls. One game process per case."""
import json
import socket

import pytest

from game_flow import (TARNO_LAUNCH, answers, configure, fast_clock_if_silent, role_json, run_calls, tarno_section,
                       traffic)
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

LOGIN_OK = {"kind": "plain", "code": 0, "msg": "ok", "data": {"user_id": "u100"}}
LOGGED_IN = [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功"), ("QO_UPLOAD_ROLE", 0, "上报成功")]


def logged_in_game(game, server, sections=None):
    server.script("user", "login", LOGIN_OK)
    configure(game, server.config(), tarno_section() if sections is None else sections)


def test_values_with_ampersands_arrive_whole(game, platform_server):
    logged_in_game(game, platform_server)
    role = role_json(role_name="x&user_id=999&server_id=1", guild_name="A&B", server_name="一服", event_type="2")
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], ["QO_UPLOAD_ROLE", role])
    assert answers(lines) == LOGGED_IN + [("QO_UPLOAD_ROLE", 0, "上报成功")]
    (sent,) = platform_server.requests("role", "add")
    biz = sent["biz"]
    assert (biz["role_name"], biz["guild_name"], biz["server_name"]) == ("x&user_id=999&server_id=1", "A&B", "一服")
    assert (biz["user_id"], biz["server_id"], biz["balance"], biz["role_level"]) == ("u100", "s1", "12", "10")
    # No "&" in a value made a member of its own (the device id is random hex,
    # so looking for "999" in the text would now and then find it there).
    members = [name for name, _ in json.loads(sent["biz_text"], object_pairs_hook=list)]
    assert len(members) == len(set(members)), members


@pytest.mark.parametrize("event_type,action", [(2, "add"), ("3", "login"), ("3abc", "login"), (4, "level"),
                                               (6, None), (1, None), ("5", None)])
def test_event_types_choose_the_action(game, platform_server, event_type, action):
    logged_in_game(game, platform_server)
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], ["QO_UPLOAD_ROLE", role_json(event_type=event_type)])
    assert answers(lines) == LOGGED_IN + [("QO_UPLOAD_ROLE", 0, "上报成功")]
    expected = ["step 30", "user/login", "step 40", "role/user_login"] + ([f"role/{action}"] if action else [])
    assert traffic(platform_server) == expected


FAULTS = [
    ("500 page", {"kind": "raw", "status": 500, "body": "<html>Internal Server Error</html>"}, 200, "上报失败"),
    ("not JSON", {"kind": "raw", "body": "oops"}, 200, "上报失败"),
    ("empty", {"kind": "raw", "body": ""}, 200, "上报失败"),
    ("cut mid-answer", {"kind": "cut", "body": '{"code":0,"msg":"ok","data":{}}'}, 200, "上报失败"),
    ("refused", {"kind": "plain", "code": 40001, "msg": "角色不存在"}, 40001, "角色不存在"),
    ("no code", {"kind": "json", "body": {"msg": "ok", "data": {}}}, 200, "上报失败"),
    ("data missing (not read)", {"kind": "json", "body": {"code": 0, "msg": "ok"}}, 0, "上报成功"),
    ("silent", {"kind": "silent"}, 200, "上报失败"),
]


@pytest.mark.parametrize("answer,code,msg", [c[1:] for c in FAULTS], ids=[c[0] for c in FAULTS])
def test_each_fault_gives_one_answer(game, platform_server, answer, code, msg):
    logged_in_game(game, platform_server)
    platform_server.script("role", "level", answer)
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], *fast_clock_if_silent(answer),
                      ["QO_UPLOAD_ROLE", role_json(event_type=4)], timeout=120)
    assert answers(lines) == LOGGED_IN + [("QO_UPLOAD_ROLE", code, msg)]
    assert [l["data"] for l in lines if l.get("type") == "QO_UPLOAD_ROLE"] == ["", ""]


def test_platform_down(game):
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    configure(game, f"api_url=http://127.0.0.1:{port}\n", tarno_section())
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_UPLOAD_ROLE", role_json(user_id="own")],
                      ["QO_UPLOAD_ROLE", role_json()])
    assert answers(lines) == [("QO_INIT", 200, "初始化失败"), ("QO_UPLOAD_ROLE", 200, "上报失败"),
                              ("QO_UPLOAD_ROLE", 200, "上报失败，未获取到user_id，请先调用QO_LOGIN")]


def test_refusals_send_nothing(game, platform_server):
    configure(game, platform_server.config(), tarno_section())
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_UPLOAD_ROLE"], ["QO_UPLOAD_ROLE", "x"],
                      ["QO_UPLOAD_ROLE", '{"a":}'], ["QO_UPLOAD_ROLE", '{"event_type":2}'],
                      ["QO_UPLOAD_ROLE", role_json(server_id=0, user_id="own")])
    assert answers(lines)[1:] == [
        ("QO_UPLOAD_ROLE", 200, "上报失败，无效的角色信息"),
        ("QO_UPLOAD_ROLE", 200, "上报失败，无效的角色信息！"),
        ("QO_UPLOAD_ROLE", 200, "上报失败，无效的角色信息！！"),
        ("QO_UPLOAD_ROLE", 200, "上报失败，调用QO_UPLOAD_ROLE()缺少必须参数:server_id"),
        ("QO_UPLOAD_ROLE", 200, "上报失败，调用QO_UPLOAD_ROLE()时如下参数: server_id 不能为空"),
    ]
    assert not platform_server.requests("role")


def test_xunlei_side_calls(game, platform_server):
    game.add_fake("xunlei")
    logged_in_game(game, platform_server, "")
    lines = run_calls(game, ["QO_INIT", "xlData=a.b.c userId=x9 gameId=g7 authKey=AK"], ["QO_LOGIN"],
                      ["QO_UPLOAD_ROLE", role_json(event_type=6)], ["QO_UPLOAD_ROLE", role_json(event_type="3")])
    assert answers(lines)[-2:] == [("QO_UPLOAD_ROLE", 0, "上报成功")] * 2
    calls = "\n".join(game.fake_calls())
    params = '{\n\t"roleId":\t"r1",\n\t"roleName":\t"hero",\n\t"serverId":\t"s1",\n\t"serverName":\t"S1"\n}'
    assert "XL_PlayGame game=g7 server=0 user=x9" in calls
    assert calls.endswith(f"XL_Report game=g7 user=x9 action=1 params={params}\n"
                          f"XL_Report game=g7 user=x9 action=2 params={params}")
    assert traffic(platform_server)[-1] == "role/login"  # event 6 sent nothing


def test_xunlei_without_its_library_asks_the_game_to_quit_and_still_reports(game, platform_server):
    logged_in_game(game, platform_server, "")
    lines = run_calls(game, ["QO_INIT", "xlData=a.b.c userId=x9 gameId=g7 authKey=AK"],
                      ["QO_UPLOAD_ROLE", role_json(event_type=2)])
    assert answers(lines)[-2:] == [("QO_EXIT", 0, "退出游戏"), ("QO_UPLOAD_ROLE", 0, "上报成功")]
    assert len(platform_server.requests("role", "add")) == 1


def test_iqiyi_without_its_library_answers_a_failure(game, platform_server):
    configure(game, platform_server.config())
    lines = run_calls(game, ["QO_INIT", "agent=iqiyi&user_id=U1&iqiyi_game_id=5&iqiyi_server_id=6&time=1&sign=s"],
                      ["QO_UPLOAD_ROLE", role_json(event_type=2)])
    assert answers(lines)[-1] == ("QO_UPLOAD_ROLE", 200, "上报失败，加载SDK失败")
    assert not platform_server.requests("role")
    assert "iQiyi PC UPLOAD_ROLE: LoadDll failed" in game.log_lines()
