"""A hostile platform server: answers without end, far too large, or a
compressed bomb. The game's memory stays bounded and the call ends as "no
answer" with one log line; no log line carries more than a prefix of an answer."""
import json

import pytest

from game_flow import TARNO_LAUNCH, configure, role_json, run_calls, tarno_section
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401
from test_platform_api import PERFORM_FAILED, probe  # noqa: F401

# The probe's peak memory (working set or commit) under Wine: a plain call
# stays far below it; one whole copy of any of these answers would not.
PEAK_MEMORY_BOUND_KIB = 48 * 1024
PAST_THE_BOUND = PERFORM_FAILED + f"the answer is larger than {4 * 1024 * 1024} bytes"
# curl 8.14 and later refuse a Transfer-Encoding the request did not ask for
# before any byte is decoded (7.88 decodes it, and the bound stops it).
UNASKED_ENCODING = PERFORM_FAILED + "Unrecognized or bad HTTP Content or Transfer-Encoding"


@pytest.mark.parametrize("answer, refusals", [
    ({"kind": "endless"}, [PAST_THE_BOUND]),
    ({"kind": "big", "size": 200 * 1024 * 1024}, [PAST_THE_BOUND]),
    ({"kind": "gzip_bomb", "size": 256 * 1024 * 1024}, [PAST_THE_BOUND, UNASKED_ENCODING]),
], ids=["endless chunked body", "200 MiB body", "gzip transfer-encoded bomb"])
def test_an_answer_past_the_bound_is_no_answer(probe, platform_server, answer, refusals):
    platform_server.script("user", "login", answer)
    probe.configure(platform_server.config())
    assert probe.api("user", "login", {"channel": "qqgame"}) == ""
    assert probe.peak_kib < PEAK_MEMORY_BOUND_KIB, probe.peak_kib
    lines = probe.log_lines()
    failed = [l for l in lines if l.startswith(PERFORM_FAILED)]
    assert len(failed) == 1 and failed[0] in refusals, lines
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


# A secret in an answer, in each form a JSON reader takes that the log's masking
# once let through: line breaks around the colon, a name that a NUL ends, JSON
# nested twice in strings, unscrambled data with line breaks.
SECRET = "S3CRETv4lue"
SECRET_ANSWERS = [
    ("line breaks around the colon", {"kind": "raw", "body": '{"code":0,"msg":"ok","data":{"user_id":"u1",'
                                                             '"ticket"\r\n:\r\n"' + SECRET + '"}}'}),
    ("a name that a NUL ends", {"kind": "raw", "body": '{"code":0,"msg":"ok","data":{"user_id":"u1",'
                                                       '"token\\u0000x":"' + SECRET + '"}}'}),
    ("json nested twice in strings", {"kind": "plain", "data": {
        "user_id": "u1", "ext": json.dumps({"inner": json.dumps({"sign": SECRET})})}}),
    ("unscrambled data with line breaks", {"kind": "scrambled",
                                           "plain": '{"user_id":"u1",\r\n"openkey"\r\n:\r\n"' + SECRET + '"}'}),
]
ANSWERING_ENDPOINTS = [("init", "index"), ("user", "login"), ("role", "user_login"), ("role", "add"),
                       ("role", "logout"), ("report", "chat_report"), ("user", "uic_filter"),
                       ("user", "dawanka_info"), ("user", "report_dawanka"), ("pay", "make_order")]
CHAT = '{"server_id":"s1","server_create_time":"1","role_id":"r1","role_name":"n","msg":"hi","msg_type":"1"}'
ORDER = ('{"cp_product_id":"p1","server_id":"s1","server_name":"S","role_id":"r1","role_name":"n","role_level":1,'
         '"product_name":"p","product_desc":"d","amount":"6","count":1,"notify_url":"https://cp.example/n"}')


@pytest.mark.parametrize("answer", [a for _, a in SECRET_ANSWERS], ids=[n for n, _ in SECRET_ANSWERS])
def test_no_export_logs_a_secret_of_the_answer(game, platform_server, answer):
    for ct, ac in ANSWERING_ENDPOINTS:
        platform_server.script(ct, ac, answer)
    configure(game, platform_server.config(), tarno_section())
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], ["QO_UPLOAD_ROLE", role_json()],
                      ["QO_REPORT_CHAT", CHAT], ["QO_UIC_FILTER", "hi", "1"], ["QO_GET_WANKA_INFO"],
                      ["QO_REPORT_WANKA"], ["QO_PAY", ORDER], ["QO_EXIT"])
    assert [a["code"] for a in lines if a.get("type") == "QO_LOGIN"] == [0]
    assert {(r["ct"], r["ac"]) for r in platform_server.requests()} >= set(ANSWERING_ENDPOINTS)
    # The whole file: a line break inside a logged answer starts a line without a time stamp.
    log = game.log_path.read_text(encoding="utf-8-sig")
    assert log.count("raw response: ") >= len(ANSWERING_ENDPOINTS)
    assert SECRET not in log
