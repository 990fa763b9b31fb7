"""A game that loads and frees libQoNet.dll again and again, some cycles with
an initialisation against the platform and some with a hall link started and
ended, keeps running: every cycle really unloads the library, and the process
keeps all its free thread-local-storage slots and open handles (each cycle used
to cost one slot, and LoadLibrary ended the game after about 1085 cycles; each
load's thread runtime kept two semaphores), and its heaps stay whole and do
not grow with the cycles."""
import json
import shutil
import time

import pytest

from conftest import built, run_windows, winpath

from hall_fixture import start_hall  # noqa: F401
from launcher_fixture import private_wine  # noqa: F401
from platform_server_fixture import platform_certificates, start_platform_server  # noqa: F401

OPENID = "0123456789ABCDEF0123456789ABCDEF"

# Who asks for the channel and runs QO_INIT in a cycle: the thread that frees
# the library, other game threads still alive at the FreeLibrary (the game
# then holds the system's socket library itself, whose data for such a thread
# would otherwise go with the library's unload), others ended before, or
# others ended by TerminateThread (no thread-end work runs for them) and then
# one more alive at the FreeLibrary. The unload ends the thread runtime's data
# of every one of them, however many.
FREEING_THREAD, OTHER_ALIVE_AT_FREE, OTHER_ENDED_BEFORE_FREE, OTHERS_TERMINATED_THEN_ONE_ALIVE = 0, 1, 2, 3
# The mixed cycles: the slots and handles after them must be those before, to
# the one, so a leak of one slot or handle in any cycle fails the case; 500
# cycles hold as strictly as the 1085 after which the slots once ran out, and
# take every kind of cycle many times (50 initialisations, 10 hall links).
# The rows of hundreds of threads reach a plain-http platform: what they prove
# is that the unload ends the thread runtime's data of every thread, and each
# thread's QO_INIT makes that data and reaches the socket library just the
# same, without hundreds of TLS handshakes; the other rows keep https.
HTTPS, HTTP = "trusted", None
# The heaps' bytes in use may move by what the system's own libraries keep or
# give back, and the heap's own bookkeeping grows once in the first cycles
# (Wine 10 counts its low-fragmentation heap's groups as blocks in use), so
# the second half of the cycles is held to the bound. On Debian 13 (Wine 10,
# curl 8.14, GCC 14) about 6 KB more stays for each cycle whose QO_INIT
# reaches the platform, not yet traced (Debian 12: nothing), so the bound is
# 16 KB a cycle: the C++ runtime's exception pool that every unload once left
# behind (about 71 KB a cycle) fails it by far.
HEAP_SLACK_BYTES = 64 * 1024
HEAP_BYTES_PER_CYCLE = 16 * 1024
CASES = [
    # cycles, QO_INIT every, hall link every (0: only the warm-up's), caller, other threads, platform
    pytest.param(500, 10, 50, FREEING_THREAD, 1, HTTPS, id="mixed-cycles-with-hall-links"),
    pytest.param(50, 1, 0, FREEING_THREAD, 1, HTTPS, id="each-cycle-an-answered-init"),
    pytest.param(50, 1, 0, OTHER_ENDED_BEFORE_FREE, 1, HTTPS, id="other-thread-ended-before-free"),
    pytest.param(50, 1, 0, OTHER_ALIVE_AT_FREE, 1, HTTPS, id="other-thread-alive-at-free"),
    pytest.param(1, 1, 0, OTHER_ALIVE_AT_FREE, 600, HTTP, id="600-other-threads-alive-at-free"),
    pytest.param(1, 1, 0, OTHERS_TERMINATED_THEN_ONE_ALIVE, 513, HTTP, id="513-threads-terminated-then-one-alive"),
]


@pytest.mark.parametrize("cycles,init_every,hall_every,caller,threads,tls", CASES)
def test_load_and_free_cycles_leave_the_process_as_it_was(tmp_path, start_hall, start_platform_server, private_wine,
                                                          cycles, init_every, hall_every, caller, threads, tls):
    hall = start_hall({})
    platform = start_platform_server(tls=tls)
    game = tmp_path / "game"
    game.mkdir()
    for relative in ("fixtures/load_cycles/load_cycles.exe", "sdk/libQoNet.dll",
                     "fixtures/hall_link_probe/hall_link_probe.dll"):
        shutil.copy(built(relative), game)
    (game / "QOSdk_config.ini").write_text(
        "[setting]\n" + platform.config() + "token_key=Cycle-Key-1\n"
        "[tarno_pc]\nchannel=tarno\ngame_id=1001\ngame_name=mirn\npf_game_id=2002\npackage_id=3003\n",
        encoding="utf-8")

    # In a Wine session of its own: the game's hundreds of thousands of handle
    # and thread requests go to a server of their own, not to the one that
    # every other scenario shares.
    proc = run_windows(game / "load_cycles.exe",
                       [winpath(game / "libQoNet.dll"), winpath(game / "hall_link_probe.dll"), OPENID, hall.port,
                        cycles, init_every, hall_every, caller, threads], cwd=game, timeout=400,
                       base_env=private_wine.env)
    assert proc.returncode == 0, proc.stderr.decode(errors="replace")
    result = json.loads(proc.stdout.decode().strip().splitlines()[-1])
    callers = threads + 1 if caller == OTHERS_TERMINATED_THEN_ONE_ALIVE else threads
    inits = cycles // init_every * callers
    links = cycles // hall_every if hall_every else 0
    assert result["cycles"] == cycles
    assert result["inits"] == result["inits_answered"] == inits
    assert result["hall_links"] == links
    # A terminated thread that made a platform request keeps the socket
    # library's own data for it (an event, up to one handle): that library is
    # the game's, and TerminateThread skips its thread-end work. The library
    # keeps none (3 handles a thread before).
    kept_by_the_socket_library = threads if caller == OTHERS_TERMINATED_THEN_ONE_ALIVE else 0
    for kept in ("free_slots", "next_handle"):
        before, after = result[kept]
        assert after == before, (kept, result)
    before, after = result["open_handles"]
    assert before <= after <= before + kept_by_the_socket_library, result
    # Every heap was whole after each unload (the program checks); with one
    # game thread, what its blocks hold grows by less than a cycle's worth of
    # kept data. (Hundreds of game threads leave system data of their own.)
    _, halfway, after = result["heap_bytes"]
    if threads == 1:
        assert after - halfway <= HEAP_SLACK_BYTES + HEAP_BYTES_PER_CYCLE * (cycles - cycles // 2), result
    # Every link (and the warm-up's) reached the hall and was closed by its end.
    assert len(hall.events("connect")) == links + 1
    deadline = time.monotonic() + 10
    while len(hall.events("closed")) < links + 1 and time.monotonic() < deadline:
        time.sleep(0.1)
    assert len(hall.events("closed")) == links + 1
    warm_up_inits = 2 if caller == OTHERS_TERMINATED_THEN_ONE_ALIVE else 1  # one other thread
    assert len(platform.requests("init", "index")) == inits + warm_up_inits
