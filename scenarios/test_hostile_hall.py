"""A hostile hall: floods, a peer that never reads, huge messages and broken
protocol. The link must stay bounded in memory, stop or be replaced within a
poll or two whatever the hall sends, and close cleanly on protocol faults."""
import time

import pytest

from hall_fixture import hall_driver, start_hall  # noqa: F401
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

OPENID = "0123456789ABCDEF0123456789ABCDEF"
# The driver's peak memory (working set or commit) under a hostile hall; a
# quiet run of the driver under Wine stays far below it.
PEAK_MEMORY_BOUND_KIB = 48 * 1024
# How long replacing or releasing a link may take. A poll is 250 ms; the
# bound leaves room for a machine busy booting Wine prefixes and stays far
# below the flood's length, which a link that read the flood to its end
# instead of stopping would take.
STOP_BOUND_MS = 15000
FLOOD_SECONDS = 60


def steps(records, name):
    return [r for r in records if r.get("step") == name]


def wait_for(predicate, seconds=10):
    deadline = time.monotonic() + seconds
    while not predicate() and time.monotonic() < deadline:
        time.sleep(0.1)
    return predicate()


@pytest.mark.parametrize("flood", ["text", "ping"])
def test_replacing_and_releasing_a_flooded_link_returns_at_once(hall_driver, start_hall, flood):
    action = {"flood": flood, "size": 16, "seconds": FLOOD_SECONDS}
    hall = start_hall({"raw": True, "connections": [[action]] * 4})
    records, proc = hall_driver.run(["start", OPENID, hall.port], ["pump", 800],
                                    ["start", OPENID, hall.port], ["pump", 800],
                                    ["start", OPENID, hall.port], ["pump", 800], ["release"], timeout=120)
    assert proc.returncode == 0, proc.stderr
    starts = steps(records, "start")
    assert len(starts) == 3, records
    # Each replacement stops the old poll thread (never terminated) within a poll or two.
    assert all(s["ms"] < STOP_BOUND_MS for s in starts[1:]), records
    assert starts[1]["threads"] == starts[0]["threads"] == starts[2]["threads"], records
    # Each pass of the game's message loop runs a bounded batch: pumping ends on time.
    assert all(p["ms"] < 3000 for p in steps(records, "pump")), records
    release = steps(records, "release")[0]
    assert release["ms"] < STOP_BOUND_MS, records
    assert release["threads"] == starts[0]["threads"] - 1, records
    assert len(hall.events("connect")) == 3
    assert release["peak_kib"] < PEAK_MEMORY_BOUND_KIB, records


def test_a_ping_flood_from_a_peer_that_never_reads_closes_the_link(hall_driver, start_hall):
    hall = start_hall({"raw": True, "connections": [[{"unread": True},
                                                     {"flood": "ping", "size": 125, "seconds": 90}]]})
    # The game pumps until the link gives up (a few seconds on a quiet machine),
    # for most of the flood at most: on a loaded machine both sides run slower
    # and the link's send buffer takes longer to fill.
    records, proc = hall_driver.run(["start", OPENID, hall.port], ["pump_until_log", 85000, "onWsBroken-----"],
                                    ["release"], timeout=180)
    assert proc.returncode == 0, proc.stderr
    # The link gave up on the peer: the game heard of it, the hall saw it go.
    assert hall_driver.log_lines().count("onWsBroken-----") == 1
    assert wait_for(lambda: hall.events("closed"))
    assert hall.events("closed")[0]["how"] == "reset", hall.events()
    assert steps(records, "release")[0]["peak_kib"] < PEAK_MEMORY_BOUND_KIB, records


def test_huge_messages_while_the_game_is_busy_stay_bounded(hall_driver, start_hall):
    hall = start_hall({"raw": True, "connections": [[{"flood": "text", "size": 1024 * 1024 - 16, "seconds": 3}]]})
    records, proc = hall_driver.run(["start", OPENID, hall.port], ["pump", 300], ["sleep", 3500],
                                    ["pump", 1500], ["release"], timeout=120)
    assert proc.returncode == 0, proc.stderr
    lines = hall_driver.log_lines()
    received = [l for l in lines if l.startswith("收到data-----")]
    # At most the bound of waiting messages reached the game; the rest were
    # dropped with one line per run of drops; each logged message is a prefix.
    assert 0 < len(received) <= 64, len(received)
    assert all(len(l.encode("utf-8")) < 3000 for l in received)
    drops = [l for l in lines if "dropping new ones" in l]
    assert 1 <= len(drops) <= 3, drops
    assert steps(records, "release")[0]["peak_kib"] < PEAK_MEMORY_BOUND_KIB + 16 * 1024, records


def close_frame(code_hex):
    return {"frame": [0x8, code_hex]}


@pytest.mark.parametrize("actions,answer", [
    ([{"frame": [0x1, "7b22c3"]}], 1007),                                      # a text frame that is not UTF-8
    ([{"frame": [0x1, "eda080"]}], 1007),                                      # an encoded surrogate
    ([close_frame("03ed")], 1000),                                             # 1005 is never sent
    ([close_frame("03ee")], 1000),                                             # nor 1006
    ([close_frame("0000")], 1000),                                             # nor 0
    ([close_frame("")], 1000),                                                 # no code given
    ([close_frame("0fa1")], 4001),                                             # an application's code is echoed
], ids=["invalid utf-8", "surrogate", "1005", "1006", "0", "empty", "4001"])
def test_protocol_faults_close_with_a_sendable_code(hall_driver, start_hall, actions, answer):
    hall = start_hall({"raw": True, "connections": [actions]})
    _, proc = hall_driver.run(["start", OPENID, hall.port], ["pump", 1500], ["release"])
    assert proc.returncode == 0, proc.stderr
    assert wait_for(lambda: hall.events("closed"))
    assert [e["code"] for e in hall.events("close_frame")] == [answer]
    assert hall_driver.log_lines().count("onWsBroken-----") == 1


def test_an_unanswered_handshake_times_out(hall_driver, start_hall):
    hall = start_hall({"raw": True, "connections": [[{"no_upgrade": 30}]]})
    records, proc = hall_driver.run(["start", OPENID, hall.port], ["pump_until_log", 7000, "onWsBroken-----"],
                                    ["release"])
    assert proc.returncode == 0, proc.stderr
    assert len(hall.events("connect")) == 1
    assert hall_driver.log_lines().count("onWsBroken-----") == 1
    assert steps(records, "release")[0]["ms"] < 1000, records
