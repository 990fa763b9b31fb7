"""What a player's click does, with real processes: the launcher is started
with a token login (as the desktop client starts it), finds the game through
its uninstall entry, starts the game client (a stand-in copied as mirn.exe)
with the player's values as switches and ends; the game reads the switches
back with libQoNet's own parser. A second click while the game runs only
raises the game. The game's exit then reaches the desktop client through the
launcher's exit command."""
import json
import shutil
import time

import pytest

import launcher_window
from conftest import built, winpath
from launcher_fixture import launcher, private_wine  # noqa: F401 (fixtures)

UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mirn"


class Game:
    """The stand-in game client installed in a folder that the uninstall entry names."""

    def __init__(self, launcher):
        self.folder = launcher.root / "Program Files" / "mirn game"
        self.folder.mkdir(parents=True)
        self.exe = self.folder / "mirn.exe"
        shutil.copy(built("fixtures/fake_game/fake_game.exe"), self.exe)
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

    # The game's exit: the launcher started with the exit command tells the
    # desktop client, whose window the token login stored.
    assert client.records() == []
    assert launcher.run('{"type":1}').returncode == 0
    assert client.records() == [{"msg": 74, "wparam": 0, "dwData": 1, "size": 528, "gameId": 0,
                                 "text": "1", "flag": 1}]
