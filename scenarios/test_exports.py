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
