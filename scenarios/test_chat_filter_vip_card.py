"""Chat report, text filter and VIP card through a game, against the local
platform server: the checks before any request, and exactly one answer of the
export's own type for every way the platform can answer or fail."""
import json
import time

import pytest

from platform_server_fixture import platform_server, start_platform_server, platform_certificates  # noqa: F401
from test_init import TARNO_LAUNCH, TARNO_SECTION, configure

# Chinese arguments reach the game's command line intact only with a UTF-8
# Unix locale (Wine has no zh_CN locale here to decode them with).
UTF8_ARGS = "C.UTF-8"

RECORD = ('{"server_id":"s1","server_create_time":"1700000000","role_id":"r1","role_name":"张三",'
          '"msg":"你好","msg_type":"1"}')


def answers_of(answers):
    return [(a["type"], a["code"], a["msg"], a["data"], a["channel"]) for a in answers if "type" in a]


def test_checks_before_login_answer_without_a_request(game, platform_server):
    game.enable_debug_log(platform_server.config())
    answers, proc = game.run(["RegisterCallback"], ["QO_REPORT_CHAT", RECORD], ["QO_REPORT_CHAT"],
                             ["QO_REPORT_CHAT", "[]"], ["QO_GET_WANKA_INFO"], ["QO_REPORT_WANKA"],
                             ["QO_UIC_FILTER", "", "0"], ["QO_UIC_FILTER"], ["QO_UIC_FILTER", "x", "-1"], locale=UTF8_ARGS)
    assert proc.returncode == 0, proc.stderr
    assert answers_of(answers) == [
        ("QO_REPORT_CHAT", 200, "上报失败,请先登录游戏", "", ""),
        ("QO_REPORT_CHAT", 200, "上报失败,无效的聊天参数", "", ""),
        ("QO_REPORT_CHAT", 200, "上报失败,无效的聊天参数!", "", ""),
        ("QO_GET_WANKA_INFO", 200, "获取大玩咖信息失败,请先登录游戏", "", ""),
        ("QO_REPORT_WANKA", 200, "上报大玩咖失败,请先登录游戏", "", ""),
        ("QO_UIC_FILTER", 200, "敏感词过滤失败,text 不能为空", "", ""),
        ("QO_UIC_FILTER", 200, "敏感词过滤失败,text 不能为空", "", ""),
        ("QO_UIC_FILTER", 200, "敏感词过滤失败,scene 参数错误", "", ""),
    ]
    assert platform_server.requests() == []
    lines = game.log_lines()
    assert "QO_REPORT_CHAT-----" + RECORD in lines
    assert "chatCallBack code:200 msg:上报失败,请先登录游戏" in lines
    assert "QO_UIC_FILTER text=x scene=-1" in lines
    assert "uicFilterCallBack code:200 msg:敏感词过滤失败,scene 参数错误 data:" in lines


# (platform answer, expected (code, msg, data)); None in msg: the export's own text.
FILTER_OUTCOMES = [
    ({"kind": "plain", "code": 0, "msg": "ok", "data": {"text": "你好***", "is_hit": 1}},
     (0, "检测完成", '{"text":"你好***","is_hit":1}')),
    ({"kind": "scrambled", "ts": 1700000000, "code": 0, "msg": "ok", "data": {"text": "ok", "is_hit": 0}},
     (0, "检测完成", '{"text":"ok","is_hit":0}')),
    ({"kind": "json", "body": {"code": 0, "msg": "ok"}}, (0, "检测完成", "")),
    ({"kind": "json", "body": {"msg": "没有code"}}, (-1, "没有code", "")),
    ({"kind": "json", "body": {"code": 1001}}, (1001, "", "")),
    ({"kind": "plain", "code": 40001, "msg": "请先登录", "data": {"x": 1}}, (40001, "请先登录", "")),
    ({"kind": "json", "body": {"code": "0", "data": {}}}, (200, "敏感词过滤失败", "")),
    ({"kind": "raw", "body": ""}, (200, "敏感词过滤失败", "")),
    ({"kind": "raw", "body": "<html>bad gateway</html>", "status": 502}, (200, "敏感词过滤失败", "")),
    ({"kind": "raw", "body": "Internal Server Error", "status": 500}, (200, "敏感词过滤失败", "")),
    ({"kind": "cut", "body": '{"code":0,"msg":"ok","data":{}}'}, (200, "敏感词过滤失败", "")),
]


def test_filter_gives_the_rules_answer_for_every_platform_outcome(game, platform_server):
    platform_server.script("user", "uic_filter", *[answer for answer, _ in FILTER_OUTCOMES])
    game.enable_debug_log(platform_server.config())
    calls = [["RegisterCallback"]] + [["QO_UIC_FILTER", "你好坏蛋", "2"]] * len(FILTER_OUTCOMES)
    answers, proc = game.run(*calls, locale=UTF8_ARGS)
    assert proc.returncode == 0, proc.stderr
    assert answers_of(answers) == [("QO_UIC_FILTER", code, msg, data, "") for _, (code, msg, data) in FILTER_OUTCOMES]
    requests = platform_server.requests("user", "uic_filter")
    assert len(requests) == len(FILTER_OUTCOMES)
    biz = requests[0]["biz"]
    assert list(biz)[:2] == ["text", "scene"]
    assert biz["text"] == "你好坏蛋" and biz["scene"] == 2
    assert "user_id" not in biz


def test_filter_against_a_silent_platform_answers_failure_after_the_time_out(game, platform_server):
    platform_server.script("user", "uic_filter", {"kind": "silent"})
    game.enable_debug_log(platform_server.config())
    answers, proc = game.run(["RegisterCallback"], ["QO_UIC_FILTER", "x", "1"], timeout=90)
    assert proc.returncode == 0, proc.stderr
    assert answers_of(answers) == [("QO_UIC_FILTER", 200, "敏感词过滤失败", "", "")]


def test_filter_with_the_platform_down_answers_failure(game, platform_server):
    url = platform_server.url
    platform_server.stop()
    game.enable_debug_log(f"api_url={url}\n")
    answers, proc = game.run(["RegisterCallback"], ["QO_UIC_FILTER", "x", "1"])
    assert proc.returncode == 0, proc.stderr
    assert answers_of(answers) == [("QO_UIC_FILTER", 200, "敏感词过滤失败", "", "")]


# ---- after QO_INIT and QO_LOGIN on the platform PC channel ---------------------------

IDS = {"channel": "tarno", "game_id": "101", "pf_game_id": "201", "package_id": "301"}


def logged_in(game, platform_server, user_id="10086", sections=TARNO_SECTION):
    """Configures the game and returns the calls that initialise and log in;
    the login answer carries user_id (none when it is None)."""
    data = {"user_id": user_id} if user_id is not None else {}
    platform_server.script("user", "login", {"kind": "plain", "code": 0, "msg": "ok", "data": data})
    configure(game, platform_server.config(), sections)
    return [["RegisterCallback"], ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"]]


def own_answers(answers, *types):
    return [(a["type"], a["code"], a["msg"], a["data"]) for a in answers if a.get("type") in types]


def test_chat_after_login_sends_the_record_with_stored_user_id_time_and_ids(game, platform_server):
    calls = logged_in(game, platform_server)
    record = ('{"time":"1","user_id":"game-own","server_id":"s1","server_create_time":"1700000000",'
              '"role_id":"r1","role_name":"张三","msg":"你好","msg_type":"1"}')
    started = time.time()
    answers, proc = game.run(*calls, ["QO_REPORT_CHAT", record], locale=UTF8_ARGS)
    assert proc.returncode == 0, proc.stderr
    assert own_answers(answers, "QO_LOGIN")[0][1] == 0
    assert own_answers(answers, "QO_REPORT_CHAT") == [("QO_REPORT_CHAT", 0, "上报成功", "")]
    (request,) = platform_server.requests("report", "chat_report")
    biz = request["biz"]
    assert list(biz)[:8] == ["time", "user_id", "server_id", "server_create_time", "role_id", "role_name", "msg",
                             "msg_type"]
    assert biz["user_id"] == "10086" and biz["role_name"] == "张三" and biz["msg"] == "你好"
    assert int(started) - 1 <= int(biz["time"]) <= time.time() + 1
    assert {k: biz[k] for k in IDS} == IDS


def test_chat_after_a_login_without_user_id_is_refused(game, platform_server):
    calls = logged_in(game, platform_server, user_id=None)
    answers, proc = game.run(*calls, ["QO_REPORT_CHAT", RECORD], ["QO_GET_WANKA_INFO"], locale=UTF8_ARGS)
    assert proc.returncode == 0, proc.stderr
    assert own_answers(answers, "QO_REPORT_CHAT") == [
        ("QO_REPORT_CHAT", 200, "上报失败,未获取到 user_id, 请先调用 QO_LOGIN", "")]
    assert platform_server.requests("report", "chat_report") == []
    # The VIP card needs only the login: it goes out, without user_id.
    (request,) = platform_server.requests("user", "dawanka_info")
    assert "user_id" not in request["biz"]


def test_vip_card_requests_carry_the_user_and_game_ids(game, platform_server):
    calls = logged_in(game, platform_server, user_id=3000000000)
    answers, proc = game.run(*calls, ["QO_GET_WANKA_INFO"], ["QO_REPORT_WANKA"])
    assert proc.returncode == 0, proc.stderr
    for action in ("dawanka_info", "report_dawanka"):
        (request,) = platform_server.requests("user", action)
        assert {k: request["biz"].get(k) for k in IDS} == IDS
        assert request["biz"]["user_id"] == "3000000000"


# Every platform outcome, for the three exports that need a login: (answer,
# code, msg or None for the export's own text, whether success data is passed).
OUTCOMES = [
    ({"kind": "plain", "code": 0, "msg": "ok", "data": {"level": 3, "name": "大玩咖"}}, 0, None),
    ({"kind": "json", "body": {"code": 0, "msg": "ok"}}, 0, None),
    ({"kind": "json", "body": {"msg": "没有code"}}, -1, "没有code"),
    ({"kind": "json", "body": {"code": 1001}}, 1001, ""),
    ({"kind": "plain", "code": 40001, "msg": "请先登录", "data": {"x": 1}}, 40001, "请先登录"),
    ({"kind": "json", "body": {"code": "0", "data": {}}}, 200, None),
    ({"kind": "raw", "body": ""}, 200, None),
    ({"kind": "raw", "body": "Internal Server Error", "status": 500}, 200, None),
    ({"kind": "cut", "body": '{"code":0,"msg":"ok","data":{}}'}, 200, None),
]
LOGGED_IN_EXPORTS = [
    (["QO_REPORT_CHAT", RECORD], "report", "chat_report", "QO_REPORT_CHAT", "上报成功", "上报失败", False),
    (["QO_GET_WANKA_INFO"], "user", "dawanka_info", "QO_GET_WANKA_INFO", "获取成功", "获取大玩咖信息失败", True),
    (["QO_REPORT_WANKA"], "user", "report_dawanka", "QO_REPORT_WANKA", "上报成功", "上报大玩咖失败", True),
]


@pytest.mark.parametrize("call,ct,ac,kind,success,unreadable,passes_data", LOGGED_IN_EXPORTS,
                         ids=[e[3] for e in LOGGED_IN_EXPORTS])
def test_every_platform_outcome_gives_exactly_the_rules_answer(game, platform_server, call, ct, ac, kind, success,
                                                               unreadable, passes_data):
    platform_server.script(ct, ac, *[answer for answer, _, _ in OUTCOMES])
    calls = logged_in(game, platform_server) + [call] * len(OUTCOMES)
    answers, proc = game.run(*calls, locale=UTF8_ARGS)
    assert proc.returncode == 0, proc.stderr
    expected = []
    for answer, code, msg in OUTCOMES:
        data = ""
        if code == 0 and passes_data and "data" in answer:
            data = json.dumps(answer["data"], ensure_ascii=False, separators=(",", ":"))
        expected.append((kind, code, msg if msg is not None else success if code == 0 else unreadable, data))
    assert own_answers(answers, kind) == expected
    assert len(platform_server.requests(ct, ac)) == len(OUTCOMES)
