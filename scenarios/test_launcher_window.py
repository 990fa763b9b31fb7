"""The launcher's window path as a process: started hidden with its page (which
never loads under Wine), woken by a second start, closed by a message; a
token login without a game tells the game manager and ends; a skin file the
program lacks ends it with 1."""
import time

import launcher_window
from conftest import built, launcher_built
from launcher_fixture import launcher, private_wine  # noqa: F401 (fixtures)

WM_SHOW_MAIN_WND = 0x46D
WM_GAME_START_FAILED = 0x543
WM_NULL = 0


def wait_for(predicate, timeout=30):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def test_a_plain_start_waits_hidden_until_closed(launcher):
    proc = launcher_window.start(launcher, "--source=x", "--token=abc")
    assert launcher_window.poke(launcher.wine, message=WM_NULL).returncode == 0
    time.sleep(0.5)
    assert proc.poll() is None
    assert launcher_window.close(launcher, proc) == 0
    messages = launcher_window.messages(launcher)
    assert "GameLoaderWnd LoadWeb" in messages
    assert not any("abc" in m for m in messages)  # the token stays out of the log


def test_a_second_start_wakes_the_first_and_ends(launcher):
    client = launcher.stand_in()
    first = launcher_window.start(launcher)
    assert launcher_window.poke(launcher.wine, message=WM_NULL).returncode == 0
    for args in (["--source=TC", "--winid=12345"], ['{"type":1}']):
        second = launcher.run(*args)
        assert second.returncode == 0
    assert wait_for(lambda: launcher_window.messages(launcher).count("OnShowMainWnd enter") == 2), (launcher.log_files(), launcher_window.messages(launcher))
    messages = launcher_window.messages(launcher)
    assert messages.count("CreateMutex ERROR_ALREADY_EXISTS:mirn_main.exe") == 2
    assert messages.count("FindWindow:Mirnhold") == 2
    # The second starts read no command line and told no client.
    assert not any("12345" in m or "type" in m for m in messages)
    assert client.records() == []
    assert first.poll() is None
    assert launcher_window.close(launcher, first) == 0


def test_token_login_with_a_missing_game_tells_the_game_manager(launcher):
    manager = launcher.stand_in("GameMgr.exe", title="game manager")
    proc = launcher.run("--tokenLogin=1", "--token=t", f"--gameMgrId={manager.hwnd}", "--source=TC")
    assert proc.returncode == 0
    assert manager.wait_records(1) == [{"msg": WM_GAME_START_FAILED, "wparam": 0, "lparam": 0}]
    assert any(m.startswith("PathFileExists ") and m.endswith("mirn.exe not exists")
               for m in launcher_window.messages(launcher))


def test_token_login_without_token_ends_and_frees_the_single_instance(launcher):
    assert launcher.run("--tokenLogin=1", "--source=TC").returncode == 0
    assert launcher.run("--tokenLogin=1", "--source=TC").returncode == 0
    messages = launcher_window.messages(launcher)
    assert messages.count("CreateMutex not ERROR_ALREADY_EXISTS:mirn_main.exe") == 2
    assert messages.count("tokenLogin without token, closing") == 2


def test_skin_resources_of_the_window_base(launcher):
    probe = launcher_built("GameLoader/mirn_skin_probe.exe")
    # The launcher's own skin builds; a missing resource leaves an empty window.
    assert launcher.wine.run(probe, ["GameLoader.xml", "130"]).returncode == 0
    assert launcher.wine.run(probe, ["GameLoader.xml", "131"]).returncode == 3
    # A skin file the zip lacks: the error box titled with the file's name, then 1.
    proc = launcher.wine.popen(probe, ["Missing.xml", "130"])
    assert launcher_window.poke(launcher.wine, title="Missing.xml").returncode == 0
    assert proc.wait(timeout=60) == 1
