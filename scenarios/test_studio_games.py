"""The kit's sample games (sdk/samples: C99 and C++17), built from the SDK kit
alone (by MinGW's gcc and by clang, linked through libQoNet.dll.a and through
libQoNet.lib; the C game also by lld-link; both by the kit's own
samples/CMakeLists.txt), each run in a game folder made of the kit's files:
its two DLLs and its configuration template with only the values filled in,
as SDK.md's "Try it without the platform" fills them, against the kit's own
sandbox with its default settings. Each plays QO_INIT, QO_LOGIN, a role
report, QO_PAY with its popup closed, QO_EXIT."""
import json
import shutil

import pytest

from conftest import BUILD, run_windows
from kit_files import KIT, VERSION, fill_template
from sandbox_process import SandboxProcess

GAMES = [f"studio_game_{language}_{compiler}_{lib}"
         for language in ("c", "cpp") for compiler in ("gcc", "clang") for lib in ("dll.a", "lib")] + \
    ["studio_game_c_clang_lld-link_lib", "kit_samples/studio_game_c", "kit_samples/studio_game_cpp"]

# The sandbox's defaults, as SDK.md writes them into the template.
SANDBOX_TOKEN_KEY = "QoSandbox01"
SANDBOX_GAME_ID = "1001"
LAUNCH = ["--token=studio-token", "--source=TC"]


@pytest.fixture
def sandbox(tmp_path):
    server = SandboxProcess(KIT / "sandbox" / "qonet_sandbox.py", tmp_path)
    yield server
    server.stop()


@pytest.mark.parametrize("name", GAMES)
def test_a_studio_game_built_from_the_kit_plays_a_session_against_the_kits_sandbox(tmp_path, sandbox, name):
    folder = tmp_path / "game"
    folder.mkdir()
    exe = folder / f"{name.rsplit('/', 1)[-1]}.exe"
    shutil.copy(BUILD / "sdk" / "studio_games" / f"{name}.exe", exe)
    for dll in ("libQoNet.dll", "TolvaPay.dll"):
        shutil.copy(KIT / "bin" / "x64" / dll, folder / dll)
    template = (KIT / "config" / "QOSdk_config.ini").read_text(encoding="ascii")
    (folder / "QOSdk_config.ini").write_text(fill_template(template, {
        ("setting", "debug"): "1", ("setting", "api_url"): sandbox.url,
        ("setting", "token_key"): SANDBOX_TOKEN_KEY,
        ("tarno_pc", "channel"): "tarno", ("tarno_pc", "game_id"): SANDBOX_GAME_ID,
        ("tarno_pc", "game_name"): "studio", ("tarno_pc", "pf_game_id"): "201",
        ("tarno_pc", "package_id"): "301"}), encoding="ascii")

    proc = run_windows(exe, LAUNCH, cwd=folder, timeout=120)
    assert proc.returncode == 0, proc.stderr.decode(errors="replace")

    lines = [json.loads(line) for line in exe.with_name(exe.name + ".answers.jsonl").read_text("utf-8").splitlines()]
    assert lines[0] == {"version": VERSION}
    answers = [(a["type"], a["code"], a["msg"]) for a in lines if "type" in a]
    # No QO_PAY answer: a made order answers nothing.
    assert answers == [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功")] + \
        [("QO_UPLOAD_ROLE", 0, "上报成功")] * 3  # login's own report, the game's, the logout at exit
    assert {a["cause"] for a in lines if "type" in a} == {"ok"}  # QO_LAST_CAUSE, bound and read in the callback
    first = next(a for a in lines if "type" in a)
    assert first["channel"] == "tarno" and json.loads(first["data"])["callback_key"]
    login = next(a for a in lines if a.get("type") == "QO_LOGIN")
    assert json.loads(login["data"])["user_id"].isdigit()  # the sandbox's player, unscrambled
    assert {"popup": "游戏弹窗"} in lines
    assert lines[-1] == {"done": True}

    # The sandbox printed every request, accepted, with the player's token masked.
    requests = [line for line in sandbox.requests() if not line.startswith("GET ")]
    assert all(line.endswith("-> accepted") for line in requests), requests
    sent = [line.split(" ", 1)[0] for line in requests if not line.startswith("client/")]
    assert sent == ["init/index", "user/login", "role/user_login", "role/login", "pay/make_order", "role/logout"]
    assert "studio-token" not in "\n".join(sandbox.lines())
    login_line = next(line for line in requests if line.startswith("user/login "))
    assert ' data={"token":"***","source":"TC"} ' in login_line
    # The role's balance went as the game wrote it (a whole number).
    assert " balance=150 " in next(line for line in requests if line.startswith("role/login "))
