"""What a player's click does, with real processes: the launcher is started
with a token login (as the desktop client starts it), finds the game through
its uninstall entry, starts the game client (a stand-in copied as mirn.exe)
with the player's values as switches and ends; the game reads the switches
back with libQoNet's own parser. A second click while the game runs only
raises the game. The loop closed: a game of ours started by the launcher plays
a session through libQoNet.dll (init with the launcher's switches, login, role,
pay with the real popup) and its QO_EXIT starts the launcher beside it with
the exit command, whose notice reaches the desktop client the token login
named."""
import json
import shutil
import time

import pytest

import launcher_window
from conftest import built, debug_log_lines, winpath
from game_flow import answers, login_data, tarno_section
from launcher_fixture import launcher, private_wine  # noqa: F401 (fixtures)
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mirn"


class Game:
    """The stand-in game client installed in a folder that the uninstall entry names."""

    def __init__(self, launcher, program="fixtures/fake_game/fake_game.exe", folder="mirn game"):
        self.folder = launcher.root / "Program Files" / folder
        self.folder.mkdir(parents=True)
        self.exe = self.folder / "mirn.exe"
        shutil.copy(built(program), self.exe)
        self.records_file = self.folder / "mirn.exe.records.jsonl"
        proc = launcher.wine.run("reg", ["add", UNINSTALL, "/v", "DisplayIcon", "/t", "REG_SZ",
                                         "/d", winpath(self.folder / "mirn_main.exe"), "/f"])
        assert proc.returncode == 0, proc.stderr

    def records(self, count=1, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            lines = self.records_file.read_text(encoding="utf-8").splitlines() if self.records_file.exists() else []
            if len(lines) >= count or time.monotonic() > deadline:
                return [json.loads(line) for line in lines]
            time.sleep(0.05)

    def answers(self):
        """The demo game's calls and answers, once it has ended."""
        path = self.folder / "mirn.exe.answers.jsonl"
        deadline = time.monotonic() + 60
        while not (path.exists() and path.read_text(encoding="utf-8").endswith('{"done":true}\n')):
            assert time.monotonic() < deadline, "the game did not end"
            time.sleep(0.05)
        return [json.loads(line) for line in path.read_text(encoding="utf-8").splitlines()]


def run(launcher, *args):
    """The launcher's exit code. Its output is not captured: the game it starts
    would inherit the pipes and keep them open for its whole life."""
    return launcher_window.start(launcher, *args).wait(timeout=120)


def switches(record):
    """The game's switches as libQoNet's parser read them: key=value joined by "&"."""
    return dict(pair.split("=", 1) for pair in record["switches"].split("&"))


@pytest.mark.parametrize("token, tcext", [
    ("tok-123", "ext"),
    ('tok en "quoted"', "two words\tand a tab"),
])
def test_a_token_login_starts_the_game_with_its_values_and_ends(launcher, token, tcext):
    client = launcher.stand_in()
    game = Game(launcher)
    assert run(launcher, "--tokenLogin=1", f"--token={token}", f"--tcext={tcext}", "--source=TC",
               f"--winid={client.hwnd}", "--gameMgrId=777", "--typeMode=2") == 0
    [record] = game.records()
    assert switches(record) == {"source": "TC", "tokenLogin": "1", "token": token, "tcext": tcext,
                                "winid": "777", "typeMode": "2"}
    # The token is in the game's command line, not in the launcher's log.
    assert not any(token in line for line in launcher.log_lines())

    # A second click while the game runs: no second copy, the launcher ends.
    assert run(launcher, "--tokenLogin=1", f"--token={token}", "--source=TC", f"--winid={client.hwnd}") == 0
    time.sleep(1)
    assert len(game.records(count=2, timeout=1)) == 1


def test_a_close_inside_the_shells_error_box_ends_the_launcher(launcher):
    """The game's file exists, but the shell cannot start it (Wine expands
    %PATH% in the folder's name): the shell shows its error box while the
    launcher's window is still being made. A close of that window ends the
    launcher within seconds, box and all, with its single-instance mutex."""
    Game(launcher, folder="p%PATH%")
    proc = launcher_window.start(launcher, "--tokenLogin=1", "--token=t", "--source=TC")
    try:
        time.sleep(2)  # the box is up
        assert launcher_window.poke(launcher.wine).returncode == 0
        assert proc.wait(timeout=15) == 0
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait(timeout=30)
    # The next start passes the single-instance check: the exit command, with
    # no desktop client to tell, answers 100 (a second instance answers 0).
    assert launcher.run('{"type":1}').returncode == 100


LOGIN_OK = {"kind": "plain", "code": 0, "msg": "ok", "data": {"user_id": "u100"}}


def test_the_started_game_plays_and_its_exit_reaches_the_desktop_client(launcher, platform_server):
    """The demo game installed as the player has it: beside libQoNet.dll, the
    real TolvaPay.dll, QOSdk_config.ini and the launcher as mirn_main.exe."""
    client = launcher.stand_in()
    game = Game(launcher, "fixtures/demo_game/demo_game.exe")
    for dll in ("sdk/libQoNet.dll", "popup/TolvaPay.dll"):
        shutil.copy(built(dll), game.folder)
    shutil.copy(launcher.exe, game.folder / "mirn_main.exe")
    (game.folder / "QOSdk_config.ini").write_text("[setting]\ndebug=1\n" + platform_server.config() +
                                                 "token_key=Chain-Key-1\n" + tarno_section("mirn"), encoding="utf-8")
    platform_server.script("user", "login", LOGIN_OK)
    platform_server.script("pay", "make_order", {"kind": "plain", "code": 0, "msg": "ok", "data": {
        "order_id": "O1", "amount": 600, "ext": json.dumps({"url_params": "about:blank"})}})

    token_login = ["--tokenLogin=1", "--token=tok en-1", "--tcext=ext", "--source=TC", f"--winid={client.hwnd}"]
    assert launcher.wine.popen(game.folder / "mirn_main.exe", token_login).wait(timeout=120) == 0

    # The game's QO_EXIT started the launcher with the exit command, which told
    # the desktop client whose window the token login stored.
    assert client.wait_records(1, timeout=120) == [{"msg": 74, "wparam": 0, "dwData": 1, "size": 528,
                                                    "gameId": 0, "text": "1", "flag": 1}]
    lines = game.answers()
    assert answers(lines) == [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功")] + \
        [("QO_UPLOAD_ROLE", 0, "上报成功")] * 3  # login's own report, the game's, the logout at exit
    assert {"popup": {"title": "游戏弹窗", "width": 800, "height": 600, "topmost": True}} in lines
    assert lines[-1] == {"done": True}
    # The switches the launcher wrote reached the platform through QO_INIT.
    assert login_data(platform_server) == [[("token", "tok en-1"), ("source", "TC"), ("tcext", "ext")]]
    assert [f"{r['ct']}/{r['ac']}" for r in platform_server.requests() if r["ct"] in ("pay", "role")] == [
        "role/user_login", "role/login", "pay/make_order", "role/logout"]
    assert 'Tarno_pc QO_EXIT: exe=mirn_main.exe param={\\"type\\":1}' in debug_log_lines(game.folder / "qosdk.log")
    assert any(line.endswith('game exit notify:{"type":1}') for line in launcher.log_lines())
