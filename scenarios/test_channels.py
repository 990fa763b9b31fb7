"""Channel detection and the channel client libraries in a real program folder:
the probe program stands in for the game, the fake libraries for the channels'."""
import pytest

from channel_probe_fixture import ProbeFolder, probe  # noqa: F401  (fixture)
from conftest import winpath

QQ_TEXT = "openid=1&openkey=k&pfkey=p&port=9000"


def plant(probe, folder, item):
    """item: 'engine' (the fake engine), 'dir:NAME' (a folder), 'file:NAME' (an empty file)."""
    kind, _, name = item.partition(":")
    if kind == "dir":
        (folder / name).mkdir(parents=True)
    elif kind == "file":
        (folder / name).write_bytes(b"")
    else:
        probe.add_fake(item, folder)


@pytest.mark.parametrize("program, cwd, text, expected", [
    # the engine library beside the program beats every launch text
    (["engine"], [], QQ_TEXT, 9),
    (["file:360GameEngine.dll"], [], "xlData=j", 9),
    # a folder named like the engine library is not the library
    (["dir:360GameEngine64.dll"], [], QQ_TEXT, 1),
    # the engine library in the current directory does not count
    ([], ["engine"], QQ_TEXT, 1),
    (["ini:tarno_pc"], [], "360GameContext={}&" + QQ_TEXT, 2),
    ([], [], "pfkey=p&openid=1", 0),
    ([], [], "report=1&pfkey=p", 1),
    # launch-text keywords come before the configuration file
    (["ini:[tarno_pc]"], [], "xlData=j", 3),
    # the current directory's file is read, not the program folder's
    (["ini:[tarno_pc]"], ["ini:[feihuo_pc]"], "a=1", 12),
    (["ini:[Steam]\n[tarno_pc]"], [], "a=1", 4),
    (["ini:[feihuo_pc]\n[tarno_pc]"], [], "a=1", 12),
    # a folder named like the file in the current directory hides the program folder's file
    (["ini:[tarno_pc]"], ["dir:QOSdk_config.ini"], "a=1", 0),
])
def test_detection_order(probe, tmp_path, program, cwd, text, expected):
    work = tmp_path / "work"
    work.mkdir()
    for folder, items in ((probe.root, program), (work, cwd)):
        for item in items:
            if item.startswith("ini:"):
                probe.write_config(item[4:], folder)
            else:
                plant(probe, folder, item)
    [answer] = probe.run(["detect", text], cwd=work)
    assert answer["channel"] == expected
    assert answer["session_channel"] == expected


def test_undetectable_second_text_keeps_the_channel_and_micro_client_is_recomputed(probe):
    answers = probe.run(["detect", "xlData=j&client=pc"], ["detect", "a=1"], ["detect", "client=pc"])
    assert [(a["channel"], a["micro"]) for a in answers] == [(3, True), (3, False), (3, True)]


def test_client_pc_alone_only_sets_the_micro_client_flag(probe):
    [answer] = probe.run(["detect", "client=pc"])
    assert (answer["channel"], answer["micro"]) == (0, True)


def test_nothing_matching_with_a_configuration_file_is_logged(probe):
    probe.write_config("[setting]\ndebug=1\n")
    probe.run(["detect", "a=1"], debug=True)
    assert "ini exists but no keyword matched" in probe.log_lines()


def test_engine_start_passes_program_name_mode_and_own_window(probe, tmp_path):
    probe.add_fake("engine")
    work = tmp_path / "work"
    work.mkdir()
    answers = probe.run(["detect", QQ_TEXT], ["engine-params"], ["engine-release"], ["engine-release"],
                        cwd=work, window=True, debug=True,
                        env={"FAKE_ENGINE_EXTS": "game_id=5,server_id=7", "FAKE_ENGINE_SKEY": "sk1"})
    detect, params, release, release_again = answers
    assert detect["channel"] == 9
    assert detect["cwd"].rstrip("\\").lower() == winpath(probe.root).lower()
    assert detect["engine_initialised"] and detect["interface"]
    assert detect["engine_path"].lower().endswith("\\game\\360gameengine64.dll")
    assert (params["exts"], params["skey"]) == ("game_id=5,server_id=7", "sk1")
    for state in (release, release_again):
        assert not (state["engine_module"] or state["engine_initialised"] or state["engine_entries"]
                    or state["interface"])

    init = [r for r in probe.records() if r.startswith("GameEngine_Init")]
    assert len(init) == 1
    fields = dict(part.split("=", 1) for part in init[0].split(" ")[1:])
    assert fields["gkey"] == "channel_probe"
    assert fields["mode"] == "2"
    assert fields["window"] == "1" and fields["window_pid"] == fields["self_pid"]
    assert fields["cwd"].rstrip("\\").lower().endswith("\\game")
    assert probe.records().count("GameEngine_Release") == 1

    log = probe.log_lines()
    assert "360GameEngine 初始化成功" in log
    assert any(line.startswith("设置 m_strDllFilePath 为: ") for line in log)


def test_game_key_is_the_program_name_without_exe(tmp_path):
    game = ProbeFolder(tmp_path / "g", exe_name="Game.EXE")
    [answer] = game.run(["gkey"])
    assert answer["result"] == "Game"


def test_only_the_32_bit_engine_name_selects_the_channel_but_starts_nothing(probe):
    probe.add_fake("engine", probe.root / "x")
    (probe.root / "x" / "360GameEngine64.dll").rename(probe.root / "360GameEngine.dll")
    detect, params = probe.run(["detect", "a=1"], ["engine-params"], debug=True)
    assert detect["channel"] == 9
    assert not detect["engine_initialised"] and not detect["interface"]
    assert (params["exts"], params["skey"]) == ("", "")
    assert probe.records() == []
    log = probe.log_lines()
    assert any(line.startswith("GameEngine 文件没有找到: ") and line.endswith("360GameEngine64.dll") for line in log)
    assert "GameEngine 初始化失败" in log
    assert "360GameEngine 初始化失败" in log


def test_exts_without_skey(probe):
    probe.add_fake("engine")
    _, params = probe.run(["detect", ""], ["engine-params"], debug=True, env={"FAKE_ENGINE_EXTS": "a=1,b=2"})
    assert (params["exts"], params["skey"]) == ("a=1,b=2", "")
    assert "游戏参数 skey 获取失败！！" in probe.log_lines()


def test_engine_without_interface_fails_but_is_released_at_exit(probe):
    probe.add_fake("engine_no_interface")
    detect, release = probe.run(["detect", ""], ["engine-release"], debug=True)
    assert detect["channel"] == 9
    assert detect["engine_initialised"] and not detect["interface"]
    assert "GameEngine 获取接口失败!" in probe.log_lines()
    assert "360GameEngine 初始化失败" in probe.log_lines()
    assert not release["engine_module"]
    assert probe.records()[-1] == "GameEngine_Release"


CALLS = [["auth360"], ["xl-load"], ["iqiyi-init"], ["iqiyi-load"], ["pay360-load"]]
LIBRARIES = ["launcher360", "xunlei", "iqiyi", "pay360"]


def test_libraries_planted_in_the_current_directory_are_never_loaded(probe, tmp_path):
    work = tmp_path / "work"
    for variant in LIBRARIES:
        probe.add_fake(variant, work)
    answers = probe.run(*CALLS, cwd=work)
    assert [a["result"] for a in answers] == [4, False, -11000, False, 1]
    assert probe.records() == []


def test_libraries_beside_the_program_are_loaded(probe, tmp_path):
    work = tmp_path / "work"
    work.mkdir()
    for variant in LIBRARIES:
        probe.add_fake(variant)
    answers = probe.run(*CALLS, cwd=work, env={"FAKE_QH_USERAUTHENTIC": "3", "FAKE_IQIYI_INIT": "-1"})
    assert [a["result"] for a in answers] == [3, True, -1, True, 0]
    assert [r.split(" ")[0] for r in probe.records()] == ["QH_UserAuthentic", "Init_iqiyi_gamesdk"]


@pytest.mark.parametrize("variant, error, hint", [
    (None, "LoadLibrary失败，文件不存在！", None),
    ("iqiyi_x86", "LoadLibrary失败，错误代码: 193", "架构不匹配（32/64位问题）"),
])
def test_iqiyi_load_failures_are_explained(probe, variant, error, hint):
    if variant:
        probe.add_fake(variant)
    [answer] = probe.run(["iqiyi-load"], debug=True)
    assert (answer["result"], answer["error"]) == (False, error)
    log = probe.log_lines()
    assert error in log
    if hint:
        assert hint in log


def test_iqiyi_library_beside_the_program_is_loaded_once(probe):
    probe.add_fake("iqiyi")
    first, second = probe.run(["iqiyi-load"], ["iqiyi-load"], debug=True)
    assert first["result"] and second["result"]
    log = probe.log_lines()
    assert log.count("DLL加载成功！") == 1
    assert "DLL already loaded." in log


def test_secrets_of_the_launch_text_and_the_engine_stay_out_of_the_log(probe):
    probe.add_fake("engine")
    probe.run(["detect", "openkey=ok1&pfkey=pk1&port=1"], ["engine-params"], debug=True,
              env={"FAKE_ENGINE_EXTS": "a=1,sign=sg1", "FAKE_ENGINE_SKEY": "sk1"})
    log = "\n".join(probe.log_lines())
    assert "cmdLine------openkey=***&pfkey=***&port=1" in log
    for secret in ("ok1", "pk1", "sg1", "sk1"):
        assert secret not in log
