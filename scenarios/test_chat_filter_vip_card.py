"""Chat report, text filter and VIP card through a game, against the local
platform server: the checks before any request, and exactly one answer of the
export's own type for every way the platform can answer or fail."""
import pytest

from platform_server_fixture import platform_server, start_platform_server, platform_certificates  # noqa: F401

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
