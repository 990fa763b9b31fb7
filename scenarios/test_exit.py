"""QO_EXIT through the game host: the logout report and its faults, the popups,
the timers, the settings file that names the launcher, and the exit chain end
to end: libQoNet starts the real launcher with the exit command, the launcher
tells the desktop client stand-in. Cases that start the launcher run in a
private Wine prefix (its state is session-wide)."""
import shutil

import pytest

from conftest import built
from game_flow import (TARNO_LAUNCH, answers, configure, fast_clock_if_silent, role_json, run_calls, tarno_section,
                       traffic)
from launcher_fixture import launcher, private_wine  # noqa: F401
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

LOGIN_OK = {"kind": "plain", "code": 0, "msg": "ok", "data": {"user_id": "u100"}}
WM_COPYDATA = 74
REFUSED_NAME = "Tarno_pc QO_EXIT: game_name is empty or not a plain file name, no launcher started"


def exit_lines(game):
    return [l for l in game.log_lines() if l.startswith("Tarno_pc QO_EXIT: ")]


# ---- the exit chain ----------------------------------------------------------------

@pytest.mark.parametrize("sections", [tarno_section("mirn"), "[Steam]\n" + tarno_section("mirn")],
                         ids=["platform pc", "steam"])
def test_exit_chain_reaches_the_desktop_client(game, platform_server, launcher, private_wine, sections):
    client = launcher.stand_in()
    shutil.copy(launcher.exe, game.root / "mirn_main.exe")
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config(), sections)
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], ["QO_UPLOAD_ROLE", role_json(event_type=3)],
                      ["QO_EXIT"], ["wait_process", "mirn_main.exe", "30000"], wine=private_wine)
    assert {"call": "wait_process", "name": "mirn_main.exe", "found": True, "exit_code": 0} in lines
    assert [(r["msg"], r["gameId"], r["text"]) for r in client.records()] == [(WM_COPYDATA, 0, "1")]
    assert traffic(platform_server)[-2:] == ["role/login", "role/logout"]
    assert answers(lines)[-1] == ("QO_UPLOAD_ROLE", 0, "上报成功")
    folder = str(game.root).replace("/", "\\")
    log = exit_lines(game)
    assert log[0].startswith("Tarno_pc QO_EXIT: curPath=Z:") and log[0].endswith(folder)
    assert log[1] == 'Tarno_pc QO_EXIT: exe=mirn_main.exe param={\\"type\\":1}'
    assert log[2].startswith("Tarno_pc QO_EXIT: ShellExecute ret=") and int(log[2].rsplit("=", 1)[1]) > 32
    assert any(line.endswith('game exit notify:{"type":1}') for line in launcher.log_lines())


def test_exit_chain_without_a_client_ends_with_100(game, platform_server, launcher, private_wine):
    shutil.copy(launcher.exe, game.root / "mirn_main.exe")
    configure(game, platform_server.config(), tarno_section("mirn"))
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_EXIT"], ["wait_process", "mirn_main.exe", "30000"],
                      wine=private_wine)
    assert {"call": "wait_process", "name": "mirn_main.exe", "found": True, "exit_code": 100} in lines
    assert not platform_server.requests("role")


# ---- which launcher is started -------------------------------------------------------

@pytest.mark.parametrize("name", ["..\\x", "a\\b", "a/b", "c:x", ""], ids=["dotdot", "backslash", "slash", "colon",
                                                                          "empty"])
def test_game_names_that_are_not_plain_start_nothing(game, platform_server, name):
    decoy = built("fixtures/game_host/game_host.exe")
    shutil.copy(decoy, game.root.parent / "x_main.exe")
    (game.root / "a").mkdir()
    shutil.copy(decoy, game.root / "a" / "b_main.exe")
    configure(game, platform_server.config(), tarno_section(name))
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_EXIT"], ["wait_process", "x_main.exe", "1500"],
                      ["wait_process", "b_main.exe", "1"])
    assert exit_lines(game)[1:] == [REFUSED_NAME]
    assert [l["found"] for l in lines if l.get("call") == "wait_process"] == [False, False]


def test_a_missing_launcher_starts_nothing(game, platform_server):
    configure(game, platform_server.config(), tarno_section("mirn"))
    run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_EXIT"])
    folder = str(game.root).replace("/", "\\")
    assert exit_lines(game)[1:] == [f"Tarno_pc QO_EXIT: Z:{folder}\\mirn_main.exe does not exist, no launcher started"]


def test_the_current_folders_settings_file_names_the_launcher(game, platform_server, tmp_path):
    for name in ("mirn_main.exe", "other_main.exe"):  # stand-ins that end at once (exit code 2)
        shutil.copy(built("fixtures/game_host/game_host.exe"), game.root / name)
    configure(game, platform_server.config(), tarno_section("mirn"))
    current = tmp_path / "current"
    current.mkdir()
    (current / "QOSdk_config.ini").write_text("[tarno_pc]\ngame_name=other\n", encoding="utf-8")
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_EXIT"], ["wait_process", "other_main.exe", "30000"],
                      cwd=current)
    assert {"call": "wait_process", "name": "other_main.exe", "found": True, "exit_code": 2} in lines
    assert exit_lines(game)[1] == 'Tarno_pc QO_EXIT: exe=other_main.exe param={\\"type\\":1}'


# ---- report, popups, timers ------------------------------------------------------------

LOGOUT_FAULTS = [
    ("success", {"kind": "plain", "code": 0, "msg": "ok", "data": {}}, 0, "上报成功"),
    ("success without data", {"kind": "json", "body": {"code": 0, "msg": "ok"}}, 0, "上报成功"),
    ("500 page", {"kind": "raw", "status": 500, "body": "<html>Internal Server Error</html>"}, 200, "上报失败"),
    ("not JSON", {"kind": "raw", "body": "oops"}, 200, "上报失败"),
    ("no code", {"kind": "json", "body": {"msg": "x"}}, 200, "上报失败"),
    ("refused", {"kind": "plain", "code": 50, "msg": "已下线"}, 50, "已下线"),
    ("silent", {"kind": "silent"}, 200, "上报失败"),
]


@pytest.mark.parametrize("answer,code,msg", [c[1:] for c in LOGOUT_FAULTS], ids=[c[0] for c in LOGOUT_FAULTS])
def test_logout_report_answers_and_the_exit_goes_on(game, platform_server, answer, code, msg):
    platform_server.script("user", "login", LOGIN_OK)
    platform_server.script("role", "logout", answer)
    configure(game, platform_server.config(), tarno_section("mirn"))
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], ["QO_UPLOAD_ROLE", role_json(event_type=4)],
                      *fast_clock_if_silent(answer), ["QO_EXIT"], timeout=120)
    assert answers(lines)[-2:] == [("QO_UPLOAD_ROLE", 0, "上报成功"), ("QO_UPLOAD_ROLE", code, msg)]
    (logout,) = platform_server.requests("role", "logout")
    biz = logout["biz"]
    assert (biz["event_type"], biz["user_id"], biz["role_name"], biz["balance"]) == ("5", "u100", "hero", "12")
    assert exit_lines(game)[1].endswith("does not exist, no launcher started")


def test_no_logout_report_without_a_role(game, platform_server):
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config(), tarno_section("mirn"))
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], ["QO_EXIT"])
    assert traffic(platform_server) == ["step 30", "user/login", "step 40", "role/user_login"]
    assert len(lines) == 3
    assert "QO_EXIT: 跳过自动上报 event_type=5, sIsLogined=true sLastRoleInfo.empty=true" in game.log_lines()


def test_popups_are_closed_only_when_the_library_is_loaded(game):
    game.add_fake("popup")
    lines = run_calls(game, ["QO_EXIT"], ["is_loaded", "TolvaPay.dll"])
    assert lines == [{"call": "is_loaded", "result": False}]
    assert game.fake_calls() == []
    lines = run_calls(game, ["load_library", "TolvaPay.dll"], ["QO_EXIT"])
    assert game.fake_calls() == ["CloseAllWindow"]


def test_the_login_timer_is_gone_after_exit(game, platform_server):
    game.add_fake("xunlei")
    platform_server.script("user", "login", LOGIN_OK)
    configure(game, platform_server.config())
    # The game host runs the library's timers 100 times as often: the pump
    # lasts three heartbeats.
    lines = run_calls(game, ["fast_timers", "100"], ["QO_INIT", "xlData=a.b.c userId=x9 gameId=g7 authKey=AK"],
                      ["QO_LOGIN"], ["QO_EXIT"], ["library_timers"], ["pump", "300"], window=True)
    assert [l["armed"] for l in lines if l.get("call") == "library_timers"] == [[]]
    calls = game.fake_calls()
    assert "XL_PlayGame game=g7 server=0 user=x9" in calls
    assert not any(c.startswith("XL_Heartbeat") for c in calls), calls


def test_the_360_game_box_gets_the_hand_over(game, platform_server):
    game.add_fake("launcher360")
    configure(game, platform_server.config())
    run_calls(game, ["QO_INIT", "360GameContext -x extraInfo:user_id:U2,auth_key:AK2"], ["QO_EXIT"])
    assert game.fake_calls() == ["QH_Open360Game"]


def test_the_game_engine_is_released(game, platform_server):
    game.add_fake("engine")
    configure(game, platform_server.config())
    lines = run_calls(game, ["QO_INIT"], ["QO_EXIT"], ["is_loaded", "360GameEngine64.dll"])
    assert lines[-1] == {"call": "is_loaded", "result": False}
    calls = game.fake_calls()
    assert calls[-1] == "GameEngine_Release", calls
    assert calls.count("GameEngine_Release") == 1
