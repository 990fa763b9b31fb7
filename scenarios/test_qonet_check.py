"""qonet-check.exe, the kit's check tool, on a table of game folders: each way a
folder can be unready is named (the causes that all give the game the same 200
"初始化失败" each differently) and exits 1; a ready folder exits 0. The platform
is the local stand-in; "down" is a port nothing listens on, "silent" a server
that accepts and never answers (the tool's --timeout keeps that wait short)."""
import json
import shutil
import socket
import threading
import time

import pytest

from conftest import SOURCE, GameFolder, built, run_windows, winpath
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

TOKEN_KEY = "Chk-Key-011"  # 11 printable ASCII characters; never printed
SECTION = "[tarno_pc]\nchannel=tarno\ngame_id=101\ngame_name=mirn\npf_game_id=201\npackage_id=301\n"
PROBLEM = "  PROBLEM  "


def free_port():
    """A loopback port nothing listens on."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def config(api_url, token_key=f"token_key={TOKEN_KEY}\n", section=SECTION):
    """QOSdk_config.ini: the api_url line (a value, or None for no line), the token_key line, a section."""
    api_line = "" if api_url is None else f"api_url={api_url}\n"
    return "[setting]\ndebug=0\n" + api_line + token_key + section


def run_check(folder, *args, cwd=None):
    """(exit code, output lines)."""
    tool = folder.parent / "tool"
    tool.mkdir(exist_ok=True)
    shutil.copy(built("sdk/check_tool/qonet-check.exe"), tool / "qonet-check.exe")
    proc = run_windows(tool / "qonet-check.exe", args, cwd=cwd or tool, timeout=120)
    return proc.returncode, proc.stdout.decode("utf-8").splitlines()


def problems(lines):
    return [line[len(PROBLEM):] for line in lines if line.startswith(PROBLEM)]


# (id, QOSdk_config.ini: a function of the stand-in's URL or None for no file,
#  answer of the stand-in to the check's request or None, TolvaPay.dll there,
#  the problems expected: one start of a PROBLEM line each, in order).
# The first six are the causes the game cannot tell apart.
CASES = [
    ("no config file", None, None, True, ["QOSdk_config.ini not found; looked for: "]),
    ("api_url placeholder left in", lambda url: config("https://PLATFORM_API_HOST"), None, True,
     ["[setting] api_url: the template's placeholder PLATFORM_API_HOST is left in"]),
    ("inline comment after api_url", lambda url: config(url + " ; the stand-in"), None, True,
     ['[setting] api_url holds an inline comment ("; the stand-in")']),
    ("https against an http server", lambda url: config(url.replace("http:", "https:")), None, True,
     ["TLS failure at https://127.0.0.1:"]),
    ("platform down", lambda url: config(f"http://127.0.0.1:{free_port()}"), None, True,
     ["refused: nothing accepts connections at http://127.0.0.1:"]),
    ("platform silent", lambda url: config(url), {"kind": "silent"}, True,
     ["time-out: no answer from http://127.0.0.1:"]),
    ("template unfilled", lambda url: (SOURCE / "sdk/config/QOSdk_config.ini").read_text(encoding="utf-8"), None,
     True, ["[setting] api_url: the template's placeholder PLATFORM_API_HOST is left in",
            "[setting] token_key: the template's placeholder TOKEN_KEY_11 is left in",
            "[tarno_pc] channel: the template's placeholder CHANNEL_NAME is left in",
            "[tarno_pc] game_id: the template's placeholder GAME_ID is left in",
            "[tarno_pc] game_name: the template's placeholder GAME_NAME is left in",
            "[tarno_pc] pf_game_id: the template's placeholder PF_GAME_ID is left in",
            "[tarno_pc] package_id: the template's placeholder PACKAGE_ID is left in"]),
    ("api_url missing", lambda url: config(None), None, True,
     ["[setting] api_url is missing: the library would use its built-in address https://"]),
    ("api_url with a path", lambda url: config(url + "/api"), None, True,
     ["[setting] api_url is not of the form http(s)://host[:port]"]),
    ("api_url without a scheme", lambda url: config(url.replace("http://", "")), None, True,
     ["[setting] api_url does not start with http:// or https://"]),
    ("token_key missing", lambda url: config(url, token_key=""), None, True, ["[setting] token_key is missing"]),
    ("token_key empty", lambda url: config(url, token_key="token_key=\n"), None, True,
     ["[setting] token_key is empty"]),
    ("token_key placeholder left in", lambda url: config(url, token_key="token_key=TOKEN_KEY_11\n"), None, True,
     ["[setting] token_key: the template's placeholder TOKEN_KEY_11 is left in"]),
    ("token_key of ten characters", lambda url: config(url, token_key=f"token_key={TOKEN_KEY[:10]}\n"), None, True,
     ["[setting] token_key has 10 characters; it must be 11 ASCII characters"]),
    ("channel value empty", lambda url: config(url, section=SECTION.replace("game_id=101", "game_id=")), None, True,
     ["[tarno_pc] game_id is empty"]),
    ("channel value missing", lambda url: config(url, section=SECTION.replace("package_id=301\n", "")), None, True,
     ["[tarno_pc] package_id is missing"]),
    ("TolvaPay.dll missing", lambda url: config(url), None, False, ["TolvaPay.dll not found"]),
    ("HTTP status", lambda url: config(url), {"kind": "plain", "status": 503}, True,
     ["HTTP status 503 from http://127.0.0.1:"]),
    ("an answer that is not the platform's", lambda url: config(url), {"kind": "raw", "body": "<html>busy</html>"},
     True, ['the platform\'s answer at http://127.0.0.1:']),
    ("ready", lambda url: config(url), None, True, []),
    ("ready, Steam", lambda url: config(url, section="[Steam]\n"), None, True, []),
]


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_each_unready_folder_is_named_and_a_ready_one_passes(tmp_path, platform_server, case):
    name, make_config, answer, with_popup, expected = case
    folder = tmp_path / "game"
    folder.mkdir()
    if make_config:
        (folder / "QOSdk_config.ini").write_text(make_config(platform_server.url), encoding="utf-8")
    if with_popup:
        shutil.copy(built("popup/TolvaPay.dll"), folder / "TolvaPay.dll")
    if answer:
        platform_server.script("user", "is_login", answer)
    args = [winpath(folder)] + (["--timeout", "2"] if answer and answer["kind"] == "silent" else [])
    code, lines = run_check(folder, *args)
    found = problems(lines)
    assert len(found) == len(expected) and all(f.startswith(e) for f, e in zip(found, expected)), lines
    assert code == (1 if expected else 0), lines
    assert lines[-1] == ("NOT READY: " if expected else "READY: ") + lines[-1].split(": ", 1)[1]
    assert not any(TOKEN_KEY in line for line in lines)


def test_a_ready_folder_reports_what_the_library_finds(tmp_path, platform_server):
    folder = tmp_path / "game"
    folder.mkdir()
    (folder / "QOSdk_config.ini").write_text(config(platform_server.url), encoding="utf-8")
    shutil.copy(built("popup/TolvaPay.dll"), folder / "TolvaPay.dll")
    code, lines = run_check(folder, cwd=folder)  # run in the game's folder, no argument
    assert code == 0, lines
    ok = [line.strip() for line in lines if line.startswith("  ok ")]
    assert ok == [
        f"ok       QOSdk_config.ini found: {winpath(folder)}\\QOSdk_config.ini",
        'ok       the platform\'s PC client (tarno_pc), channel 10, selected by the word "tarno_pc" in '
        "QOSdk_config.ini (unless the launch text names a channel of its own)",
        f"ok       [setting] api_url = {platform_server.url}",
        "ok       [setting] token_key is set (11 characters, not shown)",
        "ok       [tarno_pc] channel = tarno",
        "ok       [tarno_pc] game_id = 101",
        "ok       [tarno_pc] game_name = mirn",
        "ok       [tarno_pc] pf_game_id = 201",
        "ok       [tarno_pc] package_id = 301",
        f"ok       TolvaPay.dll found: {winpath(folder)}\\TolvaPay.dll",
        f'ok       the platform answers: {platform_server.url}/?ct=user&ac=is_login gave HTTP 200, code 0 "ok"',
    ]
    # The request is the library's own: scrambled as every request, with the folder's channel values.
    (request,) = platform_server.requests("user", "is_login")
    assert request["error"] is None
    assert {k: request["biz"][k] for k in ("channel", "game_id", "game_name", "pf_game_id", "package_id")} == {
        "channel": "tarno", "game_id": "101", "game_name": "mirn", "pf_game_id": "201", "package_id": "301"}


def utf16(text):
    """What Notepad saves as "Unicode": UTF-16 LE with its byte-order mark."""
    return b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le")


def in_other_case(url):
    """The keys and the section name as someone may type them: the library reads names without letter case."""
    return config(url).replace("[setting]", "[SETTING]").replace("token_key", "Token_Key").replace(
        "api_url", "API_URL").replace("game_id", "Game_ID")


def deep(tmp_path):
    """A game folder whose path is longer than MAX_PATH."""
    return tmp_path.joinpath(*["d" * 60] * 4, "game")


# The check tool against the game itself: each folder is checked, then the game
# host runs QO_INIT in it (started there, as the platform's client starts a
# game). (id, the folder (a function of tmp_path), the configuration (bytes or
# a function of the stand-in's URL giving text; "folder": a folder in its
# place), the platform's answer to both requests, the file held open without
# sharing, the launcher beside the game, the start of the one line naming the
# cause (PROBLEM or WARNING), or None.)
SESSION_CASES = [
    ("ready", None, config, None, False, True, None),
    ("ready, saved as UTF-16", None, lambda url: utf16(config(url)), None, False, True, None),
    ("ready, names in other letter case", None, in_other_case, None, False, True, None),
    ("ready, api_url with a trailing slash", None, lambda url: config(url + "/"), None, False, True, None),
    ("ready at a path past MAX_PATH", deep, config, None, False, True, None),
    ("ready, launcher missing", None, config, None, False, False,
     "WARNING  {folder}\\mirn_main.exe is missing: the session starts"),
    ("a folder named QOSdk_config.ini", None, "folder", None, False, True,
     "PROBLEM  QOSdk_config.ini cannot be used: {folder}\\QOSdk_config.ini: a folder stands where the file should be"),
    ("held open by another program", None, config, None, True, True,
     "PROBLEM  QOSdk_config.ini cannot be used: {folder}\\QOSdk_config.ini: cannot be read (error 32: "),
    ("the platform refuses the request", None, config,
     {"kind": "plain", "code": 4004, "msg": "game_id is not the sandbox's"}, False, True,
     'PROBLEM  the platform refuses the request: {url}/?ct=user&ac=is_login gave HTTP 200, code 4004 '
     '"game_id is not the sandbox\'s"'),
    ("the platform redirects", None, config, {"kind": "raw", "status": 301, "body": "<html>moved</html>"}, False,
     True, "PROBLEM  redirect: {url}/?ct=user&ac=is_login answered HTTP 301"),
]


def hold_open(path, holder_root, seconds=60):
    """A game host in its own folder that opens path without sharing and keeps it
    until it ends (a thread waits for it); returns when the file is held."""
    holder = GameFolder(holder_root)
    thread = threading.Thread(target=holder.run, args=(["hold_file", winpath(path)], ["pump", str(seconds * 1000)]),
                              kwargs={"timeout": seconds + 60}, daemon=True)
    thread.start()
    for _ in range(600):
        if holder.answers_file.exists() and "hold_file" in holder.answers_file.read_text(encoding="utf-8"):
            break
        time.sleep(0.1)
    assert json.loads(holder.answers_file.read_text(encoding="utf-8").splitlines()[0])["result"] is True
    return thread


@pytest.mark.parametrize("case", SESSION_CASES, ids=[c[0] for c in SESSION_CASES])
def test_the_check_is_ready_exactly_where_the_session_starts(tmp_path, platform_server, case):
    name, where, make_config, answer, held, launcher, cause = case
    game = GameFolder(where(tmp_path) if where else tmp_path / "game")
    config_path = game.root / "QOSdk_config.ini"
    if make_config == "folder":
        config_path.mkdir()
    else:
        text = make_config(platform_server.url)
        config_path.write_bytes(text if isinstance(text, bytes) else text.encode("utf-8"))
    shutil.copy(built("popup/TolvaPay.dll"), game.root / "TolvaPay.dll")
    if launcher:
        shutil.copy(built("fixtures/game_host/game_host.exe"), game.root / "mirn_main.exe")
    if answer:
        platform_server.script("user", "is_login", answer)
        platform_server.script("init", "index", answer)

    holder = hold_open(config_path, tmp_path / "holder") if held else None
    code, lines = run_check(game.root, winpath(game.root))
    before = ["hold_file", winpath(config_path)] if held else None
    answers, proc = game.run(*([before] if before else []), ["RegisterCallback"],
                             ["QO_INIT", "--token=tok-1 --source=desk"], ["QO_LAST_CAUSE"])
    if holder:
        holder.join(timeout=0)  # it ends with its pump

    inits = [(a["code"], a["msg"]) for a in answers if a.get("type") == "QO_INIT"]
    session = (0, "初始化成功") in inits
    assert session == (cause is None or cause.startswith("WARNING")), (inits, lines)
    assert code == (0 if session else 1), lines
    named = [line.strip() for line in lines if line.startswith(("  PROBLEM  ", "  WARNING  "))]
    if cause is None:
        assert named == [], lines
    else:
        expected = cause.format(folder=winpath(game.root), url=platform_server.url)
        assert len(named) == 1 and named[0].startswith(expected), lines
    if make_config == "folder" or held:
        assert inits == [(200, "QOSdk_config.ini配置错误请检查")], inits  # the configuration error, nothing sent
        assert {"call": "QO_LAST_CAUSE", "result": "config_unreadable"} in answers, answers
        assert platform_server.requests("init", "index") == []


def test_a_launch_text_shows_its_channel_and_fields(tmp_path, platform_server):
    folder = tmp_path / "game"
    folder.mkdir()
    (folder / "QOSdk_config.ini").write_text(config(platform_server.url), encoding="utf-8")
    shutil.copy(built("popup/TolvaPay.dll"), folder / "TolvaPay.dll")
    code, lines = run_check(folder, winpath(folder), "--launch-text", "--token=tok-secret --source=TC --tcext=e1")
    assert code == 0, lines
    assert ('  ok       the platform\'s PC client (tarno_pc), channel 10: the launch text names no channel, the word '
            '"tarno_pc" in QOSdk_config.ini selects it') in lines, lines
    assert ("  note     request fields from the launch text (secrets masked): token=***&source=TC&tcext=***&"
            "channel=tarno&game_id=101&game_name=mirn&pf_game_id=201&package_id=301") in lines, lines
    assert not any("tok-secret" in line for line in lines)
    code, lines = run_check(folder, winpath(folder), "--launch-text", "channel=ku25&game_id=7&ku25_pc=1&server_id=3")
    assert '  ok       ku25 (ku25_pc), channel 15, selected by the word "ku25_pc" in the launch text' in lines, lines


def test_a_wrong_command_line_exits_2(tmp_path):
    code, lines = run_check(tmp_path / "game", "--timeout", "soon")
    assert code == 2 and lines[0] == "qonet-check: --timeout takes a whole number of seconds from 1 to 600", lines
    code, lines = run_check(tmp_path / "game", winpath(tmp_path / "nowhere"))
    assert code == 2 and lines[0].startswith("qonet-check: there is no folder "), lines
