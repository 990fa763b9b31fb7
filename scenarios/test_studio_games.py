"""Games a studio writes, built from the SDK kit alone (sdk/studio_games: C99
and C++17, by MinGW's gcc and by clang, linked through libQoNet.dll.a and
through libQoNet.lib; the C game also by lld-link), each run in a game folder made of the kit's files: its
two DLLs and its configuration template with only the values filled in. Each
plays QO_INIT, QO_LOGIN, a role report, QO_PAY with its popup closed, QO_EXIT
against the local platform server."""
import json
import shutil

import pytest

from conftest import BUILD, run_windows
from kit_files import KIT, VERSION, fill_template
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

GAMES = [f"studio_game_{language}_{compiler}_{lib}"
         for language in ("c", "cpp") for compiler in ("gcc", "clang") for lib in ("dll.a", "lib")] + \
    ["studio_game_c_clang_lld-link_lib"]


@pytest.mark.parametrize("name", GAMES)
def test_a_studio_game_built_from_the_kit_plays_a_session(tmp_path, platform_server, name):
    folder = tmp_path / "game"
    folder.mkdir()
    exe = folder / f"{name}.exe"
    shutil.copy(BUILD / "sdk" / "studio_games" / f"{name}.exe", exe)
    for dll in ("libQoNet.dll", "TolvaPay.dll"):
        shutil.copy(KIT / "bin" / "x64" / dll, folder / dll)
    template = (KIT / "config" / "QOSdk_config.ini").read_text(encoding="ascii")
    (folder / "QOSdk_config.ini").write_text(fill_template(template, {
        ("setting", "debug"): "1", ("setting", "api_url"): platform_server.url,
        ("setting", "token_key"): "Studio-Key1",
        ("tarno_pc", "channel"): "tarno", ("tarno_pc", "game_id"): "101", ("tarno_pc", "game_name"): "studio",
        ("tarno_pc", "pf_game_id"): "201", ("tarno_pc", "package_id"): "301"}), encoding="ascii")
    platform_server.script("user", "login", {"kind": "plain", "code": 0, "msg": "ok", "data": {"user_id": "u7"}})
    platform_server.script("pay", "make_order", {"kind": "plain", "code": 0, "msg": "ok", "data": {
        "order_id": "O1", "amount": 600, "ext": json.dumps({"url_params": "about:blank"})}})

    proc = run_windows(exe, ["--token=studio-token", "--source=TC"], cwd=folder, timeout=120)
    assert proc.returncode == 0, proc.stderr.decode(errors="replace")

    lines = [json.loads(line) for line in (folder / f"{name}.exe.answers.jsonl").read_text("utf-8").splitlines()]
    assert lines[0] == {"version": VERSION}
    answers = [(a["type"], a["code"], a["msg"]) for a in lines if "type" in a]
    # No QO_PAY answer: a made order answers nothing.
    assert answers == [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功")] + \
        [("QO_UPLOAD_ROLE", 0, "上报成功")] * 3  # login's own report, the game's, the logout at exit
    assert next(a for a in lines if "type" in a)["channel"] == "tarno"
    assert {"popup": "游戏弹窗"} in lines
    assert lines[-1] == {"done": True}
    sent = [f"{r['ct']}/{r['ac']}" for r in platform_server.requests() if r["ct"] != "client"]
    assert sent == ["init/index", "user/login", "role/user_login", "role/login", "pay/make_order", "role/logout"]
    # The role's balance went as the game wrote it (a whole number).
    assert platform_server.requests("role", "login")[0]["biz"]["balance"] == "150"
