"""The library's boundary as a game sees it: the Steam exports read through the
MSVC std::string layout, the channel name, callback registration."""
STEAM = ["QO_GET_STEAM_TICKET", "QO_STEAM_TICKET_RESPONSE", "QO_STEAM_OPEN_PAY", "QO_GET_STEAMID"]


def calls(answers, name):
    return [a for a in answers if a.get("call") == name]


def test_steam_exports_answer_false_in_msvc_layout_however_often(game):
    game.enable_debug_log()
    sequence = [[name] for name in STEAM] + [["RegisterCallback"], ["QO_GET_CHANNEL"]] + [[name] for name in STEAM]
    answers, proc = game.run(*sequence)
    assert proc.returncode == 0, proc.stderr
    for name in STEAM:
        got = calls(answers, name)
        assert got == [{"call": name, "result": "false", "size": 5, "capacity": 15}] * 2
    assert not [a for a in answers if "type" in a]  # no callback delivered
    # One line per call; both names of the shared function log its own name.
    lines = [l for l in game.log_lines() if "API is not enabled" in l]
    assert lines == ([f"{n} API is not enabled in this build" for n in STEAM[:3] + ["QO_STEAM_OPEN_PAY"]] * 2)


def test_steam_open_pay_and_get_steamid_are_one_function(game):
    answers, _ = game.run(["export_rva", "QO_STEAM_OPEN_PAY"], ["export_rva", "QO_GET_STEAMID"],
                          ["export_rva", "QO_GET_STEAM_TICKET"])
    rva = [a["result"] for a in calls(answers, "export_rva")]
    assert len(rva) == 3
    assert rva[0] == rva[1] != rva[2]


def test_channel_is_empty_before_init_and_logged(game):
    game.enable_debug_log()
    answers, proc = game.run(["QO_GET_CHANNEL"], ["RegisterCallback"], ["QO_GET_CHANNEL"])
    assert proc.returncode == 0, proc.stderr
    assert calls(answers, "QO_GET_CHANNEL") == [{"call": "QO_GET_CHANNEL", "result": ""}] * 2
    # Registering a callback logs nothing.
    assert game.log_lines() == ["QO_GET_CHANNEL: ", "QO_GET_CHANNEL: "]


def test_registering_again_or_null_is_accepted_without_answers(game):
    game.enable_debug_log()
    answers, proc = game.run(["RegisterCallback"], ["RegisterCallback", "second"], ["RegisterCallback", "null"],
                             ["QO_GET_STEAM_TICKET"], ["inside_next_callback", "QO_GET_CHANNEL"])
    assert proc.returncode == 0, proc.stderr
    assert answers[-1] == {"done": True}
    assert not [a for a in answers if "type" in a]
    assert game.log_lines() == ["QO_GET_STEAM_TICKET API is not enabled in this build"]


# The failures an export finds before any request, each with its cause word: (call, the answer's
# type, code and text, QO_LAST_CAUSE after it). One process, no QO_INIT and no configuration.
REFUSALS = [
    (["QO_UPLOAD_ROLE", ""], ("QO_UPLOAD_ROLE", 200, "上报失败，无效的角色信息"), "invalid_argument"),
    (["QO_UPLOAD_ROLE", '{"event_type":3}'], ("QO_UPLOAD_ROLE", 200, "上报失败，调用QO_UPLOAD_ROLE()缺少必须参数:server_id"),
     "invalid_argument"),
    (["QO_PAY", ""], ("QO_PAY", 200, "充值失败，无效的订单参数"), "invalid_argument"),
    (["QO_PAY", "{}"], ("QO_PAY", 200, "充值失败，请先登录游戏"), "not_logged_in"),
    (["QO_REPORT_CHAT", "[1]"], ("QO_REPORT_CHAT", 200, "上报失败,无效的聊天参数!"), "invalid_argument"),
    (["QO_REPORT_CHAT", "{}"], ("QO_REPORT_CHAT", 200, "上报失败,请先登录游戏"), "not_logged_in"),
    (["QO_UIC_FILTER", "", "1"], ("QO_UIC_FILTER", 200, "敏感词过滤失败,text 不能为空"), "invalid_argument"),
    (["QO_UIC_FILTER", "x", "0"], ("QO_UIC_FILTER", 200, "敏感词过滤失败,scene 参数错误"), "invalid_argument"),
    (["QO_GET_WANKA_INFO"], ("QO_GET_WANKA_INFO", 200, "获取大玩咖信息失败,请先登录游戏"), "not_logged_in"),
    (["QO_REPORT_WANKA"], ("QO_REPORT_WANKA", 200, "上报大玩咖失败,请先登录游戏"), "not_logged_in"),
    (["QO_USER_BIND_PHONE"], ("QO_USER_BIND_PHONE", 200, "绑定手机URL为空"), "not_offered"),
    (["QO_USER_BIND_PHONE_STATUS"], ("QO_USER_BIND_PHONE", 200, "绑定手机号未开启"), "not_offered"),
]


def test_each_refusal_of_an_export_names_its_cause(game):
    sequence = [["RegisterCallback"], ["QO_LAST_CAUSE"]]
    for call, _, _ in REFUSALS:
        sequence += [call, ["QO_LAST_CAUSE"]]
    answers, proc = game.run(*sequence)
    assert proc.returncode == 0, proc.stderr
    assert answers[0] == {"call": "QO_LAST_CAUSE", "result": ""}  # no answer yet on this thread
    got = [((a["type"], a["code"], a["msg"]), answers[i + 1]["result"])
           for i, a in enumerate(answers) if "type" in a]
    assert got == [(answer, cause) for _, answer, cause in REFUSALS]
