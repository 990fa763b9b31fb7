"""A hostile platform server: answers without end, far too large, or a
compressed bomb. The game's memory stays bounded and the call ends as "no
answer" with one log line; no log line carries more than a prefix of an answer."""
import pytest

from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401
from test_platform_api import PERFORM_FAILED, probe  # noqa: F401

# The probe's peak memory (working set or commit) under Wine: a plain call
# stays far below it; one whole copy of any of these answers would not.
PEAK_MEMORY_BOUND_KIB = 48 * 1024
ANSWER_BOUND = 4 * 1024 * 1024


@pytest.mark.parametrize("answer", [
    {"kind": "endless"},
    {"kind": "big", "size": 200 * 1024 * 1024},
    {"kind": "gzip_bomb", "size": 256 * 1024 * 1024},
], ids=["endless chunked body", "200 MiB body", "gzip transfer-encoded bomb"])
def test_an_answer_past_the_bound_is_no_answer(probe, platform_server, answer):
    platform_server.script("user", "login", answer)
    probe.configure(platform_server.config())
    assert probe.api("user", "login", {"channel": "qqgame"}) == ""
    assert probe.peak_kib < PEAK_MEMORY_BOUND_KIB, probe.peak_kib
    lines = probe.log_lines()
    failed = [l for l in lines if l.startswith(PERFORM_FAILED)]
    assert failed == [PERFORM_FAILED + f"the answer is larger than {ANSWER_BOUND} bytes"], lines
    assert max(len(l.encode("utf-8")) for l in lines) < 3000


def test_a_large_answer_within_the_bound_is_logged_as_a_prefix(probe, platform_server):
    text = "玩" * 300_000  # 900 KB of UTF-8
    platform_server.script("user", "login", {"code": 0, "msg": text, "data": {}})
    probe.configure(platform_server.config())
    result = probe.api("user", "login", {"channel": "qqgame"})
    assert text in result  # the answer itself is whole
    lines = probe.log_lines()
    responses = [l for l in lines if l.startswith(("Http response: ", "[ApiClient] user/login raw response: "))]
    assert len(responses) == 2, lines
    for line in responses:
        assert len(line.encode("utf-8")) < 3000
        assert line.endswith(" bytes)")
