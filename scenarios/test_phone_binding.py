"""Phone binding through a game: the bind-phone page of the initialisation
answer shown in the popup library (the fake TolvaPay.dll), the status, and
the answers when there is no page or no popup library."""
import shutil
import time

import pytest

from conftest import BUILD
from platform_server_fixture import platform_server, start_platform_server, platform_certificates  # noqa: F401
from test_init import TARNO_LAUNCH, TARNO_SECTION, configure

BIND_URL = "http://127.0.0.1/bind?a=1"
FULL_URL = BIND_URL + "&user_id=&game_id=101&pf_game_id=201&package_id=301"

REAL_POPUP = BUILD / "popup" / "TolvaPay.dll"

NO_URL = ("QO_USER_BIND_PHONE", 200, "绑定手机URL为空")
NOT_OFFERED = ("QO_USER_BIND_PHONE", 200, "绑定手机号未开启")
OFFERED = ("QO_USER_BIND_PHONE_STATUS", 0, "绑定手机号已开启")
OPENED = ("QO_USER_BIND_PHONE", 0, "绑定手机地址已打开")
NOT_SHOWN = ("QO_USER_BIND_PHONE", 200, "绑定手机页面打开失败")


def bind_answers(answers):
    return [(a["type"], a["code"], a["msg"]) for a in answers if a.get("type", "").startswith("QO_USER_BIND_PHONE")]


def initialised(game, platform_server, bind_url=BIND_URL):
    """Configures the game and returns the calls that initialise on the platform
    PC channel; the answer carries the bind-phone page when bind_url is set."""
    ext = {"bind_phone_url": bind_url} if bind_url else {}
    platform_server.script("init", "index", {"kind": "plain", "code": 0, "msg": "ok", "data": {"ext": ext}})
    configure(game, platform_server.config(), TARNO_SECTION)
    return [["RegisterCallback"], ["QO_INIT", TARNO_LAUNCH]]


def test_before_init_both_exports_refuse_with_the_bind_phone_type(game):
    game.add_fake("popup")
    game.enable_debug_log()
    answers, proc = game.run(["RegisterCallback"], ["QO_USER_BIND_PHONE"], ["QO_USER_BIND_PHONE_STATUS"],
                             ["is_loaded", "TolvaPay.dll"])
    assert proc.returncode == 0, proc.stderr
    assert bind_answers(answers) == [NO_URL, NOT_OFFERED]
    assert answers[-2] == {"call": "is_loaded", "result": False}
    assert game.fake_calls() == []
    log = game.log_lines()
    assert log[0] == "user_bind_phone_url is empty, skip loading TolvaPay.dll"
    assert "user_bind_phone_url is empty, skip loading bind phone icon" in log


def test_init_answer_without_page_offers_no_binding(game, platform_server):
    game.add_fake("popup")
    calls = initialised(game, platform_server, bind_url=None)
    answers, proc = game.run(*calls, ["QO_USER_BIND_PHONE_STATUS"], ["QO_USER_BIND_PHONE"])
    assert proc.returncode == 0, proc.stderr
    assert bind_answers(answers) == [NOT_OFFERED, NO_URL]
    assert game.fake_calls() == []


def test_status_with_a_page_loads_nothing(game, platform_server):
    game.add_fake("popup")
    calls = initialised(game, platform_server)
    answers, proc = game.run(*calls, ["QO_USER_BIND_PHONE_STATUS"], ["is_loaded", "TolvaPay.dll"])
    assert proc.returncode == 0, proc.stderr
    assert bind_answers(answers) == [OFFERED]
    assert answers[-2] == {"call": "is_loaded", "result": False}


def test_bind_phone_shows_the_page_in_the_popup_then_answers(game, platform_server):
    game.add_fake("popup")
    calls = initialised(game, platform_server)
    answers, proc = game.run(*calls, ["QO_USER_BIND_PHONE"], ["QO_USER_BIND_PHONE"])
    assert proc.returncode == 0, proc.stderr
    assert bind_answers(answers) == [OPENED, OPENED]
    assert game.fake_calls() == [f"ShowDuiLibWindow url={FULL_URL} caption=绑定手机号 width=900 height=537"] * 2
    assert any(l.startswith("hModule  name:") and l.endswith("TolvaPay.dll") for l in game.log_lines())


@pytest.mark.parametrize("variant", [None, "popup_no_show"])
def test_bind_phone_without_the_popup_or_its_entry_is_a_failure(game, platform_server, variant):
    if variant:
        game.add_fake(variant)
    calls = initialised(game, platform_server)
    answers, proc = game.run(*calls, ["QO_USER_BIND_PHONE"], ["QO_LAST_CAUSE"])
    assert proc.returncode == 0, proc.stderr
    assert bind_answers(answers) == [NOT_SHOWN]
    assert answers[-2] == {"call": "QO_LAST_CAUSE", "result": "popup_missing"}
    assert game.fake_calls() == []


def test_popup_library_comes_from_the_library_folder_never_the_current_directory(game, platform_server, tmp_path):
    library_folder = game.library_in(tmp_path / "sdk")
    game.add_fake("popup", folder=library_folder)
    calls = initialised(game, platform_server)
    # QOSdk_config.ini is read from the program folder: the library folder has none.
    answers, proc = game.run(*calls, ["QO_USER_BIND_PHONE"])
    assert proc.returncode == 0, proc.stderr
    assert bind_answers(answers) == [OPENED]

    (library_folder / "TolvaPay.dll").unlink()
    game.fake_calls_file.unlink()
    planted = tmp_path / "cwd"
    game.add_fake("popup", folder=planted)
    answers, proc = game.run(*calls, ["QO_USER_BIND_PHONE"], cwd=planted)
    assert proc.returncode == 0, proc.stderr
    assert bind_answers(answers) == [NOT_SHOWN]
    assert game.fake_calls() == []


@pytest.mark.skipif(not REAL_POPUP.exists(), reason="the popup library TolvaPay.dll is not built in this tree")
def test_real_popup_library_holds_the_answer_until_the_page_is_closed(game, platform_server):
    shutil.copy(REAL_POPUP, game.root / "TolvaPay.dll")
    calls = initialised(game, platform_server)
    close_after_s = 4
    started = time.monotonic()
    answers, proc = game.run(*calls, ["close_popups_after", str(close_after_s * 1000)], ["QO_USER_BIND_PHONE"],
                             timeout=120)
    assert proc.returncode == 0, proc.stderr
    assert bind_answers(answers) == [OPENED]
    # The popup is modal on the game's thread: the answer waited for the close.
    assert time.monotonic() - started >= close_after_s
