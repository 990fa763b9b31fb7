"""The launcher started with the game's exit command tells the platform's
desktop client and ends with 0, or with 100 when no client window took it;
any other start is handed to the window path (closed here by a message to
its hidden window); a second start only wakes the
first one."""
import re

import pytest

import launcher_window
from launcher_fixture import launcher, private_wine  # noqa: F401 (fixtures)

NOTICE = {"msg": 74, "wparam": 0, "dwData": 1, "size": 528, "text": "1", "flag": 1}
WM_SHOW_MAIN_WND = 0x46D


def notice(game_id):
    return dict(NOTICE, gameId=game_id)


@pytest.mark.parametrize("args, game_id", [
    (['{"type":1}'], 0),
    (['{"type":1,"game_id":7}'], 7),
    (['{"type":1,"game_id":"7"}'], 0),
    (['{"type":1.0}'], 0),
    (["type:1"], 0),
    (["{type:1}"], 0),
    # not exit commands: the window path
    (["type:1 "], None),
    (["5"], None),
    (["[1]"], None),
    (['{"type":"1"}'], None),
    (['{"type":2}'], None),
    ([], None),
    (["--source=TC", "--winid=1"], None),
])
def test_command_texts_with_the_client_running(launcher, args, game_id):
    client = launcher.stand_in()
    if game_id is None:
        # The window path: the launcher waits with its hidden window until closed.
        proc = launcher_window.start(launcher, *args)
        assert launcher_window.close(launcher, proc) == 0
        assert client.records() == []
        assert "GameLoaderWnd LoadWeb" in launcher_window.messages(launcher)
    else:
        proc = launcher.run(*args)
        assert proc.returncode == 0, proc.stderr
        assert client.records() == [notice(game_id)]


def test_log_lines_of_an_exit_notice(launcher):
    launcher.stand_in()
    assert launcher.run("type:1").returncode == 0
    [log_file] = launcher.log_files()
    assert re.fullmatch(r"mirn_main\.exe_\d{4}_[1-9]\d?_[1-9]\d?\.log", log_file.name)
    lines = launcher.log_lines()
    stamp = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.[ \d]{2}\d "
    for line in lines:
        assert re.match(stamp + r"\[[A-Za-z]+\.cpp<\d+>\w+(::\w+)?\] : ", line), line
    messages = [line.split("] : ", 1)[1] for line in lines]
    assert messages[0].startswith("Logger::initializePathDir:")
    assert messages[0].endswith("\\Tarno_Center\\Log\\")
    assert messages[1:] == [
        "CreateMutex not ERROR_ALREADY_EXISTS:mirn_main.exe",
        "IsGameExit:type:1",
        "reader.parse:type:1 false",
        "get type:1",
        "game exit notify:type:1",
    ]


def test_no_client_gives_100(launcher):
    proc = launcher.run('{"type":1}')
    assert proc.returncode == 100
    assert (launcher.tarno_folder / "Log").is_dir()


def test_delivery_does_not_depend_on_the_answer(launcher):
    client = launcher.stand_in(answer=False)
    assert launcher.run('{"type":1}').returncode == 0
    assert client.records() == [notice(0)]


def test_client_without_its_window_gives_100(launcher):
    launcher.stand_in(window=False)
    assert launcher.run('{"type":1}').returncode == 100


@pytest.mark.parametrize("title", ["TARNO CENTER", "tarno center"])
def test_client_title_in_any_letter_case(launcher, title):
    client = launcher.stand_in(title=title)
    assert launcher.run('{"type":1}').returncode == 0
    assert client.records() == [notice(0)]


def test_titled_window_of_another_process_is_not_told(launcher):
    launcher.stand_in(window=False)
    impostor = launcher.stand_in("Other.exe", title="Tarno Center")
    assert launcher.run('{"type":1}').returncode == 100
    assert impostor.records() == []


def test_client_found_among_other_titled_windows(launcher):
    impostor = launcher.stand_in("Other.exe", title="Tarno Center")
    client = launcher.stand_in()
    assert launcher.run('{"type":1}').returncode == 0
    assert client.records() == [notice(0)]
    assert impostor.records() == []


def test_window_from_the_settings_file_comes_first(launcher):
    platform = launcher.stand_in("Platform.exe", title="Platform")
    client = launcher.stand_in()
    launcher.write_settings(window_id=platform.hwnd, source="TC")
    assert launcher.run('{"type":1,"game_id":3}').returncode == 0
    assert platform.records() == [notice(3)]
    assert client.records() == []


def test_settings_window_alone_is_enough(launcher):
    platform = launcher.stand_in("Platform.exe", title="Platform")
    launcher.write_settings(window_id=f"  {platform.hwnd}xyz", source="TC")  # read as _wtoi does
    assert launcher.run('{"type":1}').returncode == 0
    assert platform.records() == [notice(0)]


def test_empty_login_source_skips_the_settings_window(launcher):
    platform = launcher.stand_in("Platform.exe", title="Platform")
    launcher.write_settings(window_id=platform.hwnd, source="")
    assert launcher.run('{"type":1}').returncode == 100
    client = launcher.stand_in()
    assert launcher.run('{"type":1}').returncode == 0
    assert platform.records() == []
    assert client.records() == [notice(0)]


def test_stale_window_id_falls_back_to_the_client(launcher):
    gone = launcher.stand_in("Platform.exe", title="Platform")
    gone.stop()
    client = launcher.stand_in()
    launcher.write_settings(window_id=gone.hwnd, source="TC")
    assert launcher.run('{"type":1}').returncode == 0
    assert client.records() == [notice(0)]


def test_second_start_wakes_the_first_and_reads_nothing(launcher):
    client = launcher.stand_in()
    first = launcher.stand_in("first_launcher.exe", title="Mirnhold", mutex="mirn_main.exe")
    proc = launcher.run('{"type":1}')
    assert proc.returncode == 0
    assert first.wait_records(1) == [{"msg": WM_SHOW_MAIN_WND, "wparam": 0, "lparam": 0}]
    assert client.records() == []
    messages = [line.split("] : ", 1)[1] for line in launcher.log_lines()]
    assert messages[1:] == ["CreateMutex ERROR_ALREADY_EXISTS:mirn_main.exe", "FindWindow:Mirnhold"]


def test_second_start_without_a_first_window(launcher):
    launcher.stand_in("first_launcher.exe", window=False, mutex="mirn_main.exe")
    client = launcher.stand_in()
    assert launcher.run('{"type":1}').returncode == 0
    assert client.records() == []


def test_token_never_reaches_the_log(launcher):
    assert launcher.run("--token=S3CRET-tk", "--source=TC", "--tokenLogin=1").returncode == 0
    text = "\n".join(launcher.log_lines())
    assert "S3CRET" not in text
    assert "szArgList:--token=***" in text
    assert '"token":"***"' in text
    assert "szArgList:--tokenLogin=1" in text


def test_unwritable_log_folder_still_gives_the_exit_code(launcher, private_wine, tmp_path):
    # Files where the log folder and the Documents fallback should be; no drive D:.
    launcher.tarno_folder.mkdir()
    (launcher.tarno_folder / "Log").write_text("not a folder")
    (tmp_path / "blocked").write_text("not a folder")
    private_wine.set_shell_folder("Personal", tmp_path / "blocked" / "Documents")
    try:
        launcher.stand_in()
        assert launcher.run('{"type":1}').returncode == 0
        # The window path waits until its window is closed.
        assert launcher_window.close(launcher, launcher_window.start(launcher, "--source=TC")) == 0
        assert (launcher.tarno_folder / "Log").read_text() == "not a folder"
        assert not list(tmp_path.rglob("*.log"))
    finally:
        private_wine.run("reg", ["delete", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders",
                                 "/v", "Personal", "/f"])
