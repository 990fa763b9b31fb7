"""The privilege dialog through a game: our popups closed first on every call,
then the hall's dialog command for the page, handed to the "qqgameprotocol:"
handler (the hall protocol stand-in). Nothing is answered to the game."""
import time

import pytest

from conftest import register_hall_protocol

HOST = "minigame.qqgame.example"  # the build's default page host


def hall_links(game, want, wait_s=20):
    """The links the hall protocol stand-in received (its command line without
    its own program name). It runs as a process of its own: wait until `want`
    have arrived or the time is up."""
    deadline = time.time() + wait_s
    while True:
        links = [l.split('" ', 1)[1] for l in game.fake_calls() if l.startswith("hall_protocol ")]
        if len(links) >= want or time.time() > deadline:
            return [l[1:-1] if l.startswith('"') and l.endswith('"') else l for l in links]
        time.sleep(0.2)


def popup_calls(game):
    return [l for l in game.fake_calls() if not l.startswith("hall_protocol ")]


def command(caption, width, height, key, host=HOST):
    return (f"qqgameprotocol:///openembedwebdialog Caption={caption} Width={width} Height={height} New=1 "
            f"Url=https://{host}/dawanka2/#/{key}")


@pytest.fixture(scope="module", autouse=True)
def hall_protocol():
    register_hall_protocol()


PAGES = [("yqlbtq", "游券礼包特权"), ("gjwktq", "高阶玩咖特权"), ("srzstq", "生日专属特权"),
         ("zsfwtq", "专属服务特权"), ("czgxtq", "充值共享特权"), ("tqhqsm", "特权获取说明")]


def test_each_page_key_opens_its_hall_dialog_after_closing_popups(game):
    game.add_fake("popup")
    game.enable_debug_log()
    calls = [["RegisterCallback"]] + [["QO_OPENDWK_DLG", key, "800", "600"] for key, _ in PAGES]
    answers, proc = game.run(*calls)
    assert proc.returncode == 0, proc.stderr
    assert not [a for a in answers if "type" in a]
    expected = [command(caption, 800, 600, key) for key, caption in PAGES]
    # Handlers run as processes of their own: their order is not fixed.
    assert sorted(hall_links(game, len(PAGES))) == sorted(expected)
    assert popup_calls(game) == ["CloseAllWindow"] * len(PAGES)
    assert [l for l in game.log_lines() if l.startswith("QO_OPENDWK_DLG")] == [
        "QO_OPENDWK_DLG, ShellExecute:" + c for c in expected]


def test_bad_keys_are_logged_and_open_nothing_but_popups_are_still_closed(game):
    game.add_fake("popup")
    game.enable_debug_log()
    answers, proc = game.run(["RegisterCallback"], ["QO_OPENDWK_DLG", "CZGXTQ", "800", "600"],
                             ["QO_OPENDWK_DLG", "", "800", "600"], ["QO_OPENDWK_DLG"],
                             ["QO_OPENDWK_DLG", "czgxtq;calc", "1", "1"])
    assert proc.returncode == 0, proc.stderr
    assert not [a for a in answers if "type" in a]
    assert game.log_lines() == ["QO_OPENDWK_DLG, INVALID msg:CZGXTQ", "QO_OPENDWK_DLG, EMPTY msg!",
                                "QO_OPENDWK_DLG, EMPTY msg!", "QO_OPENDWK_DLG, INVALID msg:czgxtq;calc"]
    assert popup_calls(game) == ["CloseAllWindow"] * 4
    assert hall_links(game, 1, wait_s=3) == []


def test_sizes_pass_unchanged_and_the_host_is_a_setting(game):
    game.enable_debug_log("privilege_host=vip.hall.example\n")  # no popup library: not an error
    answers, proc = game.run(["QO_OPENDWK_DLG", "tqhqsm", "-5", "0"])
    assert proc.returncode == 0, proc.stderr
    expected = command("特权获取说明", -5, 0, "tqhqsm", host="vip.hall.example")
    assert hall_links(game, 1) == [expected]
    assert game.log_lines() == ["QO_OPENDWK_DLG, ShellExecute:" + expected]
    assert popup_calls(game) == []


def test_popup_library_is_taken_from_the_library_folder_never_the_current_directory(game, tmp_path):
    # libQoNet.dll in its own folder with the popup library; a planted copy in
    # the current directory is never loaded.
    library_folder = game.library_in(tmp_path / "sdk")
    game.add_fake("popup", folder=library_folder)
    answers, proc = game.run(["QO_OPENDWK_DLG", "czgxtq", "800", "600"])
    assert proc.returncode == 0, proc.stderr
    assert popup_calls(game) == ["CloseAllWindow"]
    assert len(hall_links(game, 1)) == 1

    game.fake_calls_file.unlink()
    (library_folder / "TolvaPay.dll").unlink()
    planted = tmp_path / "cwd"
    game.add_fake("popup", folder=planted)
    answers, proc = game.run(["QO_OPENDWK_DLG", "czgxtq", "800", "600"], cwd=planted)
    assert proc.returncode == 0, proc.stderr
    assert popup_calls(game) == []
