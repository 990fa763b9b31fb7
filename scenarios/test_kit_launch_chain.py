"""The launch chain tried from the SDK kit alone, as SDK.md tells a studio:
a game folder made of the kit's files (its two DLLs, its 32-bit launcher,
its configuration template filled in for the kit's sandbox) and a game of
ours as mirn.exe; the kit's desktop client stand-in
(tools/qonet-desktop-client.exe) registers the folder, starts the launcher
there with a player's token login and waits. The launcher starts the game with
the player's switches, the game plays against the kit's sandbox, and its
QO_EXIT starts the launcher with the exit command, whose notice reaches the
stand-in."""
import importlib.util
import json
import shutil
import subprocess
import time

import pytest

from conftest import WINE, built, debug_log_lines, winpath
from game_flow import answers
from kit_files import KIT, fill_template
from launcher_fixture import launcher, private_wine  # noqa: F401 (fixtures)
from sandbox_process import SandboxProcess

STAND_IN = KIT / "tools" / "qonet-desktop-client.exe"
UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mirn"


def kit_sandbox_module():
    spec = importlib.util.spec_from_file_location("kit_sandbox", KIT / "sandbox" / "qonet_sandbox.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def game_folder(root, sandbox_url="http://127.0.0.1:9", game_name="mirn", game=True):
    """A game folder as SDK.md's "Beside the game" lists it, from the kit."""
    folder = root / "Games" / "Mirn hold"
    folder.mkdir(parents=True)
    for kit_file in ("bin/x64/libQoNet.dll", "bin/x64/TolvaPay.dll", "bin/x86/mirn_main.exe"):
        shutil.copy(KIT / kit_file, folder)
    if game:
        shutil.copy(built("fixtures/demo_game/demo_game.exe"), folder / "mirn.exe")
    template = (KIT / "config" / "QOSdk_config.ini").read_text(encoding="ascii")
    (folder / "QOSdk_config.ini").write_text(fill_template(template, {
        ("setting", "debug"): "1", ("setting", "api_url"): sandbox_url, ("setting", "token_key"): "QoSandbox01",
        ("tarno_pc", "channel"): "tarno", ("tarno_pc", "game_id"): "1001", ("tarno_pc", "game_name"): game_name,
        ("tarno_pc", "pf_game_id"): "1", ("tarno_pc", "package_id"): "1"}), encoding="ascii")
    return folder


def run_stand_in(wine, folder, *args, timeout=120):
    """The stand-in's exit code and output lines. Its output goes to a file:
    the launcher and the game it starts would keep a pipe open."""
    out = folder.parent / "stand-in.out"
    with open(out, "wb") as sink:
        code = subprocess.run([WINE, str(STAND_IN), *args, winpath(folder)], env=wine.env, cwd=folder.parent,
                              stdin=subprocess.DEVNULL, stdout=sink, stderr=subprocess.DEVNULL,
                              timeout=timeout).returncode
    return code, out.read_text(encoding="utf-8").splitlines()


def display_icon(wine):
    """The registration's value as reg.exe shows it (the first case wrote it)."""
    for _ in range(3):  # Wine's reg.exe now and then fails on a busy machine
        proc = wine.run("reg", ["query", UNINSTALL, "/v", "DisplayIcon"])
        if proc.returncode == 0:
            return proc.stdout.decode(errors="replace")
        time.sleep(0.5)
    raise AssertionError(f"reg query {UNINSTALL}: {proc.returncode}")


@pytest.fixture
def sandbox(tmp_path):
    server = SandboxProcess(KIT / "sandbox" / "qonet_sandbox.py", tmp_path)
    yield server
    server.stop()


def test_the_kits_stand_in_runs_the_chain_from_the_token_login_to_the_exit_notice(launcher, sandbox):
    folder = game_folder(launcher.root, sandbox.url)
    token, tcext = 'kit "player" one', "ext 42"
    code, out = run_stand_in(launcher.wine, folder, "--token", token, "--tcext", tcext, "--timeout", "150",
                             timeout=200)
    assert code == 0, out

    # Each hop as the stand-in saw it, the token masked.
    launcher_path = winpath(folder / "mirn_main.exe")
    assert rf"   registered: {UNINSTALL} DisplayIcon = {launcher_path}" in out
    [start] = [line for line in out if line.startswith("-> the desktop client (window ")]
    window = start.split("(window ", 1)[1].split(")", 1)[0]
    assert start.endswith(f'starts "{launcher_path}" --tokenLogin=1 --token=*** "--tcext={tcext}" --source=TC '
                          f"--winid={window} --gameMgrId={window}")
    assert out[-2].startswith("-> the launcher of the token login ended with 0;")
    assert out[-1] == '<- notice from the launcher (WM_COPYDATA): game id 0, text "1", flag 1: the game has exited'
    assert not any("player" in line for line in out)

    # The game got the player's switches: the sandbox's player for that proof.
    lines = [json.loads(line) for line in (folder / "mirn.exe.answers.jsonl").read_text("utf-8").splitlines()]
    assert answers(lines) == [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功")] + \
        [("QO_UPLOAD_ROLE", 0, "上报成功")] * 3  # login's own report, the game's, the logout at exit
    login = next(a for a in lines if a.get("type") == "QO_LOGIN")
    sandbox_module = kit_sandbox_module()
    proof = {"token": token, "source": "TC", "tcext": tcext}
    assert json.loads(login["data"])["user_id"] == sandbox_module.player_id(proof)
    assert lines[-1] == {"done": True}
    requests = [line for line in sandbox.requests() if not line.startswith(("GET ", "client/"))]
    assert [line.split(" ", 1)[0] for line in requests] == [
        "init/index", "user/login", "role/user_login", "role/login", "pay/make_order", "role/logout"]
    assert all(line.endswith("-> accepted") for line in requests), requests
    assert "player" not in "\n".join(sandbox.lines())

    # QO_EXIT started the launcher named by game_name; its log names the exit
    # command and never the token.
    assert 'Tarno_pc QO_EXIT: exe=mirn_main.exe param={\\"type\\":1}' in debug_log_lines(folder / "qosdk.log")
    log = launcher.log_lines()
    assert any(line.endswith('game exit notify:{"type":1}') for line in log)
    assert not any("player" in line for line in log)


@pytest.mark.parametrize("args, game, game_name, said", [
    (["--timeout", "soon"], True, "mirn", ["--timeout takes whole seconds, not soon"]),
    (["--winid", "5"], True, "mirn", ["unknown option --winid", "usage: qonet-desktop-client.exe"]),
    ([], False, "mygame", ["missing: {folder}\\mirn.exe (the launcher starts the game as mirn.exe beside it)",
                           "   warning: game_name=mygame, so QO_EXIT starts mygame_main.exe, which is not in the "
                           "folder: no notice will come"]),
])
def test_the_stand_in_refuses_a_wrong_command_line_or_an_incomplete_folder_before_it_registers(
        launcher, args, game, game_name, said):
    folder = game_folder(launcher.root, game=game, game_name=game_name)
    before = display_icon(launcher.wine)
    code, out = run_stand_in(launcher.wine, folder, *args, timeout=60)
    assert code == 2, out
    for text in said:
        text = text.format(folder=winpath(folder))
        assert any(line.startswith(text) for line in out), (text, out)
    assert display_icon(launcher.wine) == before
