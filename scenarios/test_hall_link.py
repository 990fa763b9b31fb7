"""The QQ Game hall link against a real WebSocket server: its opening and the
hall's pay-dialog notice become step reports on the thread that started it;
failures and replacements end cleanly."""
import shutil
import time

import pytest

from conftest import built, winpath

from hall_fixture import hall_driver, start_hall  # noqa: F401
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

PAY_CLOSE = '{"cmd":"pay_close"}'
OPENID = "0123456789ABCDEF0123456789ABCDEF"


def sdk_steps(server):
    return [r["biz"]["step"] for r in server.requests("client", "sdk_step_report")]


def step(records, name, index=0):
    return [r for r in records if r.get("step") == name][index]


def test_open_and_exact_pay_close_are_reported_once_each(hall_driver, start_hall, platform_server):
    hall = start_hall({"connections": [[{"text": PAY_CLOSE}]]})
    records, proc = hall_driver.run(["start", OPENID, hall.port], ["pump", 2500], ["release"])
    assert proc.returncode == 0, proc.stderr
    assert [e["path"] for e in hall.events("connect")] == ["/websocket/" + OPENID]
    assert sdk_steps(platform_server) == ["20", "80"]
    lines = hall_driver.log_lines()
    assert lines[:3] == ["openid-----" + OPENID, f"port-----{hall.port}", "start_websocket-----"]
    for expected in ("与大厅链接成功", "收到data-----" + PAY_CLOSE, "data-----收到pay_close"):
        assert lines.count(expected) == 1, expected


def test_events_run_on_the_thread_that_started_the_link(hall_driver, start_hall):
    hall = start_hall({"connections": [[{"fragments": ['{"cmd":', '"pay_close"}']}, {"ping": "are you there"},
                                        {"text": "bye"}, {"close": 1000}]]})
    records, proc = hall_driver.run(["client", "abc", hall.port], ["pump", 3000], ["release"])
    assert proc.returncode == 0, proc.stderr
    events = [(r["event"], r["text"]) for r in records if "event" in r]
    # A fragmented message arrives as one; ping is answered; the close ends it.
    assert events == [("open", "true"), ("message", PAY_CLOSE), ("message", "bye"), ("close", "")]
    assert all(r["thread"] == r["main"] for r in records if "event" in r)
    assert [e["data"] for e in hall.events("pong")] == ["are you there"]
    assert [e["code"] for e in hall.events("closed")] == [1000]


def test_only_the_exact_notice_counts(hall_driver, start_hall, platform_server):
    near_misses = ['{"cmd": "pay_close"}', '{"x":1,"cmd":"pay_close"}', PAY_CLOSE + "\n", " " + PAY_CLOSE]
    actions = [{"text": t} for t in near_misses] + [{"fragments": ['{"cmd":"pay', '_close"}']}]
    hall = start_hall({"connections": [actions]})
    _, proc = hall_driver.run(["start", OPENID, hall.port], ["pump", 2500], ["release"])
    assert proc.returncode == 0, proc.stderr
    assert sdk_steps(platform_server) == ["20", "80"]
    lines = hall_driver.log_lines()
    assert lines.count("data-----收到其它") == len(near_misses)
    assert lines.count("data-----收到pay_close") == 1


def test_no_reconnect_after_the_hall_closes(hall_driver, start_hall, platform_server):
    hall = start_hall({"connections": [[{"close": 1000}]]})  # the server stays and would accept again
    # After the link broke, the game pumps on for the time a new link would take.
    _, proc = hall_driver.run(["start", OPENID, hall.port], ["pump_until_log", 3500, "onWsBroken-----"],
                              ["pump", 1000], ["release"])
    assert proc.returncode == 0, proc.stderr
    assert len(hall.events("connect")) == 1
    assert sdk_steps(platform_server) == ["20"]
    assert hall_driver.log_lines().count("onWsBroken-----") == 1


def test_a_thread_that_does_not_pump_runs_no_handler(hall_driver, start_hall, platform_server):
    hall = start_hall({"connections": [[{"text": PAY_CLOSE}]]})
    records, proc = hall_driver.run(["start", OPENID, hall.port], ["sleep", 2500], ["release"], ["pump", 500])
    assert proc.returncode == 0, proc.stderr
    assert len(hall.events("connect")) == 1  # the link itself worked
    assert sdk_steps(platform_server) == []
    lines = hall_driver.log_lines()
    assert not any(l.startswith(("与大厅链接", "收到data", "onWsBroken")) for l in lines), lines


@pytest.mark.parametrize("script", [{"refuse": True}, None], ids=["upgrade refused", "nobody listening"])
def test_a_refused_link_is_only_logged(hall_driver, start_hall, platform_server, script):
    if script is None:
        hall = start_hall({})
        hall.stop()  # its port is now closed
    else:
        hall = start_hall(script)
    _, proc = hall_driver.run(["start", OPENID, hall.port], ["pump_until_log", 2500, "onWsBroken-----"],
                              ["release"])
    assert proc.returncode == 0, proc.stderr
    assert sdk_steps(platform_server) == []
    assert hall_driver.log_lines().count("onWsBroken-----") == 1


def test_port_and_id_texts(hall_driver, start_hall, platform_server):
    hall = start_hall({})
    bad = [["abc", "abc"], [OPENID, ""], [OPENID, "0"], [OPENID, "70000"], [OPENID, "-1"], ["", hall.port]]
    starts = [["start", *args] for args in bad]
    # Digits then letters: the digits' port. An id with blanks and slashes stays one path segment.
    starts += [["start", "a b/c?d", f"{hall.port}abc"]]
    _, proc = hall_driver.run(*starts, ["pump", 2000], ["release"])
    assert proc.returncode == 0, proc.stderr
    assert [e["path"] for e in hall.events("connect")] == ["/websocket/a%20b%2Fc%3Fd"]
    assert sum("the hall link is not started" in l for l in hall_driver.log_lines()) == len(bad)


def test_a_second_start_replaces_the_link_and_its_poll_thread(hall_driver, start_hall, platform_server):
    hall = start_hall({})
    records, proc = hall_driver.run(["start", OPENID, hall.port], ["pump", 1500], ["start", OPENID, hall.port],
                                    ["pump", 1500], ["release"])
    assert proc.returncode == 0, proc.stderr
    first, second = step(records, "start", 0), step(records, "start", 1)
    # The old poll thread notices its stop within one poll interval (1 s).
    assert second["ms"] < 2000, records
    assert second["threads"] == first["threads"], records
    assert step(records, "release")["threads"] == first["threads"] - 1, records
    connects = hall.events("connect")
    assert len(connects) == 2
    assert hall.events("closed")[0] == {"event": "closed", "n": 1, "code": 1000}  # the old link said goodbye
    assert sdk_steps(platform_server) == ["20", "20"]


def test_unloading_a_library_with_a_live_link_does_not_stall(hall_driver, start_hall, platform_server):
    hall = start_hall({})
    probe = hall_driver.root / "hall_link_probe.dll"
    shutil.copy(built("fixtures/hall_link_probe/hall_link_probe.dll"), probe)
    started = time.monotonic()
    records, proc = hall_driver.run(["load", winpath(probe)], ["dllstart", OPENID, hall.port], ["pump", 1500],
                                    ["unload"], ["pump", 500])
    elapsed = time.monotonic() - started
    assert proc.returncode == 0, proc.stderr
    assert sdk_steps(platform_server) == ["20"]
    assert step(records, "unload")["ms"] < 1000, records
    # Ending the process with the link still up waits for no thread either.
    steps_ms = sum(r["ms"] for r in records if "step" in r) / 1000
    assert elapsed - steps_ms < 8, (elapsed, records)
    # The process's end also ended the connection (the system closes the socket).
    deadline = time.monotonic() + 10
    while not hall.events("closed") and time.monotonic() < deadline:
        time.sleep(0.1)
    assert len(hall.events("closed")) == 1
