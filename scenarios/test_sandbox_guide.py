"""The studio's guide (sdk/SDK.md) against the sandbox: every example it gives
(the sandbox's command line and output, the configuration, the launch texts,
the rehearsal script) is read out of the guide itself and run, so the guide
and what the kit does cannot drift apart."""
import json
import re
import socket
import sys
import time
import urllib.error

import pytest

from conftest import SOURCE
from sandbox_process import SandboxProcess
from test_sandbox import COMMON, LOGIN, PROOF, SANDBOX, library_body, post, start

sys.path.insert(0, str(SANDBOX.parent))
import qonet_sandbox  # noqa: E402

GUIDE = (SOURCE / "sdk" / "SDK.md").read_text(encoding="utf-8")
DOC_PORT = "8620"


def section(title):
    """The text of the guide's section "## title", up to the next one."""
    start_at = GUIDE.index(f"\n## {title}\n")
    end_at = GUIDE.find("\n## ", start_at + 1)
    return GUIDE[start_at:end_at if end_at >= 0 else len(GUIDE)]


def code_blocks(text):
    """The fenced blocks of a text: [(language, body)], in order."""
    return [(m.group(1), m.group(2)) for m in re.finditer(r"^ *```(\w*)\n(.*?)^ *```$", text, re.M | re.S)]


def dedent_block(body):
    lines = body.splitlines()
    indent = min(len(l) - len(l.lstrip()) for l in lines if l.strip())
    return "\n".join(l[indent:] for l in lines) + "\n"


TRY_IT = [(lang, dedent_block(body)) for lang, body in code_blocks(section("Try it without the platform"))]
COMMAND, CONFIG, LAUNCH_LINE, OUTPUT = (TRY_IT[0][1], TRY_IT[1][1], TRY_IT[2][1], TRY_IT[3][1])
SCRIPT = next(json.loads(body) for lang, body in TRY_IT if lang == "json")

# Values of a request line that are this machine's or this moment's, not the guide's.
MACHINE_KEYS = {"utma", "device_time", "model", "platform_version", "os_version"}


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return str(probe.getsockname()[1])


def fields(line):
    """The k=v words of a request line (the part before " -> "), "..." left out."""
    return [w for w in line.split(" -> ")[0].split(" ")[1:] if "=" in w]


def test_the_guides_sandbox_session_runs_as_the_guide_shows_it(tmp_path, game):
    program, script_path, *args = COMMAND.split()
    assert (program, script_path) == ("python", r"sandbox\qonet_sandbox.py")
    port = free_port()  # the guide's port may be taken on this machine
    assert args == ["--port", DOC_PORT]
    sandbox = SandboxProcess(SANDBOX, tmp_path, "--port", port)
    try:
        shown = OUTPUT.replace(DOC_PORT, port).splitlines()
        assert sandbox.lines()[:2] == shown[:2]
        assert CONFIG.count(DOC_PORT) == 1
        game.write_config(CONFIG.replace(DOC_PORT, port))
        launch = LAUNCH_LINE.strip().split(" ", 1)[1]  # after the program's name
        answers, proc = game.run(["RegisterCallback"], ["QO_INIT", launch], ["QO_LOGIN"])
        assert proc.returncode == 0, proc.stderr
        init, login = [a for a in answers if a.get("type") in ("QO_INIT", "QO_LOGIN")]
        assert (init["code"], init["msg"], json.loads(init["data"])["channel"]) == (0, "初始化成功", "tarno")
        assert json.loads(init["data"])["callback_key"]
        proof = {k: v for k, v in (w[2:].split("=", 1) for w in launch.split())}
        assert (login["code"], login["msg"], json.loads(login["data"])) == (
            0, "登录成功", {"user_id": qonet_sandbox.player_id(proof)})

        # The guide's request lines, in order, are the sandbox's first ones: the
        # same action, verdict and (but the machine's own values) fields.
        actual = [line.split(" ", 1)[1] for line in sandbox.lines()[2:]]
        for doc_line, line in zip([l.split(" ", 1)[1] for l in shown[2:]], actual):
            assert doc_line.split(" ")[0] == line.split(" ")[0], (doc_line, line)
            assert doc_line.rsplit(" -> ", 1)[1] == line.rsplit(" -> ", 1)[1]
            for word in fields(doc_line):
                if word.split("=", 1)[0] not in MACHINE_KEYS:
                    assert word in fields(line), (word, line)
        assert len(actual) >= len(shown) - 2
    finally:
        sandbox.stop()


def test_the_guides_rehearsal_script_does_what_the_guide_says(tmp_path):
    sandbox = start(tmp_path, SCRIPT)
    try:
        # "the first login is refused with 1003 and every later one accepted"
        logins = [post(sandbox.url, library_body(LOGIN), "user/login") for _ in range(3)]
        assert [(a["code"], a["msg"]) for a in logins] == [(1003, "token expired"), (0, "ok"), (0, "ok")]
        # The init answer comes after the row's delay.
        begun = time.monotonic()
        init = dict(COMMON, game_name="g", pf_game_id="2", package_id="3", utma="u", version="1.1.0")
        assert post(sandbox.url, library_body(init), "init/index", timeout=30)["code"] == 0
        assert time.monotonic() - begun >= SCRIPT["init/index"][0]["delay"]
        # An order is never answered; a role's login gets its connection closed.
        player = dict(COMMON, user_id=qonet_sandbox.player_id(PROOF), server_id="s1", role_id="r1",
                      role_name="Ann", role_level="3")
        order = dict(player, cp_product_id="gems60", product_name="Gems", amount="600", count="1",
                     notify_url="http://game.example/notify")
        with pytest.raises((socket.timeout, urllib.error.URLError)):
            post(sandbox.url, library_body(order), "pay/make_order", timeout=2)
        with pytest.raises((urllib.error.URLError, ConnectionError, OSError)) as closed:
            post(sandbox.url, library_body(player), "role/login")
        assert not isinstance(closed.value, socket.timeout)
        assert [line.rsplit(" -> ", 1)[1] for line in sandbox.requests()] == [
            "accepted (script: code 1003)", "accepted (script: code 0)", "accepted (script: code 0)",
            f"accepted (script: code 0, after {SCRIPT['init/index'][0]['delay']}s)",
            "accepted (script: answer none)", "accepted (script: answer close)"]
    finally:
        sandbox.stop()


# The guide's table of launch texts, one per channel family: the example of
# each family that has one, its placeholders filled in.
def launch_text_rows():
    table = [line for line in section("The launch text").splitlines() if line.startswith("|")][2:]  # no head
    rows = []
    for line in table:
        family, _, example = [c.strip() for c in line.strip("|").split("|")]
        if "`" in example:  # "not read", "anything": nothing to run
            rows.append((family, re.search(r"`([^`]+)`", example).group(1), example))
    return rows


LAUNCH_ROWS = launch_text_rows()
# What a family needs beside its launch text: the fakes of its channel's own
# client library, and how the guide says to change the configuration.
FAMILY_NEEDS = {"Xunlei": {"fakes": ["xunlei"]}, "iQIYI": {"fakes": ["iqiyi"]}}
# The sandbox's game; a port where nothing listens (the hall link breaks, the
# start goes on); numbers where the channel wants numbers.
PLACEHOLDERS = {"game id": "1001", "hall port": "1", "time": "1700000000", "iQIYI game id": "1011", "server": "3"}


def fill(example):
    return re.sub(r"<([^>]+)>", lambda m: PLACEHOLDERS.get(m.group(1), "v-" + m.group(1).replace(" ", "-")), example)


def family_config(url, note):
    """The guide's configuration, with the channel section the row names."""
    config = CONFIG.replace(f"http://127.0.0.1:{DOC_PORT}", url)
    for name in re.findall(r"`\[(\w+)\]` section", note):
        if name == "feihuo_pc":  # "for a Feihuo build rename [tarno_pc] to [feihuo_pc]"
            config = config.replace("[tarno_pc]", "[feihuo_pc]")
        elif f"[{name}]" not in config:
            config += "\n" + config[config.index("[tarno_pc]"):].replace("[tarno_pc]", f"[{name}]")
    return config


def test_the_guide_has_a_launch_text_for_every_family_it_reads():
    assert [family for family, _, _ in LAUNCH_ROWS] == [
        "360 game box", "QQ Game hall", "Xunlei", "pair-text channels", "iQIYI", "Feihuo",
        "the platform's own PC client"]


# The iQIYI client says whether the player is an adult; a minor is refused
# outside 20:00-22:00, so the fake client reports an adult.
FAMILY_ENV = {"iQIYI": {"FAKE_IQIYI_INIT": "-1"}}


@pytest.mark.parametrize("family,example,note",
                         [pytest.param(*row, id=row[0]) for row in LAUNCH_ROWS])
def test_each_launch_text_of_the_guide_starts_against_the_sandbox(tmp_path, game, family, example, note):
    sandbox = start(tmp_path)
    try:
        for fake in FAMILY_NEEDS.get(family, {}).get("fakes", []):
            game.add_fake(fake)
        game.write_config(family_config(sandbox.url, note))
        launch = fill(example)
        answers, proc = game.run(["RegisterCallback"], ["QO_INIT", launch], ["QO_LOGIN"], env=FAMILY_ENV.get(family))
        assert proc.returncode == 0, proc.stderr
        got = [(a["type"], a["code"], a["msg"]) for a in answers if "type" in a]
        assert got[0] == ("QO_INIT", 0, "初始化成功"), got
        init_line = [r for r in sandbox.requests() if r.startswith("init/index ")][-1]
        assert init_line.endswith("-> accepted"), init_line
    finally:
        sandbox.stop()
