"""The platform API client and its transport against the local platform server:
requests leave in the platform's framing, answers come back restored, and
every transport failure is "no answer" with a log line."""
import json
import shutil
import socket
import time

import pytest

from conftest import BUILD, built, debug_log_lines, run_windows, winpath
from platform_server_fixture import (platform_certificates, platform_server,  # noqa: F401
                                     platform_server_https, server_module, start_platform_server)

PERFORM_FAILED = "curl_easy_perform() 失败: "


class Probe:
    """api_probe.exe in its own folder, with QOSdk_config.ini and qosdk.log beside it."""

    def __init__(self, folder):
        self.folder = folder
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copy(built("fixtures/api_probe/api_probe.exe"), folder / "api_probe.exe")
        self.out = folder / "result.bin"

    def configure(self, lines):
        (self.folder / "QOSdk_config.ini").write_text("[setting]\n" + lines, encoding="utf-8")

    def run(self, *args, timeouts=None, cwd=None):
        """Returns (result bytes, duration in ms)."""
        if self.out.exists():
            self.out.unlink()
        log = self.folder / "qosdk.log"
        if log.exists():
            log.unlink()
        pre = ["--timeouts", *map(str, timeouts)] if timeouts else []
        proc = run_windows(self.folder / "api_probe.exe", [*pre, "--out", winpath(self.out), *args],
                           cwd=cwd or self.folder, timeout=120)
        assert proc.returncode == 0, proc.stderr
        words = proc.stdout.split()
        self.peak_kib = int(words[words.index(b"peak_kib") + 1])
        return self.out.read_bytes(), int(words[-1])

    def api(self, ct, ac, params=None, **kw):
        arg = "-"
        if params is not None:
            path = self.folder / "params.json"
            path.write_text(json.dumps(params, ensure_ascii=False), encoding="utf-8")
            arg = winpath(path)
        result, _ = self.run("api", ct, ac, arg, **kw)
        return result.decode("utf-8")

    def post(self, url, body="p=x&ts=1", **kw):
        return self.run("post", url, body, **kw)

    def log_lines(self):
        return debug_log_lines(self.folder / "qosdk.log")


@pytest.fixture
def probe(tmp_path):
    return Probe(tmp_path / "probe")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# --- the client's framing, decoded by the server's own implementation --------

def test_request_arrives_in_the_platform_framing(probe, platform_server):
    platform_server.script("user", "login", {"data": {"user_id": 42, "nick": "玩家"}})
    probe.configure(platform_server.config())
    before = int(time.time())
    params = {"channel": "qqgame", "id": "OID", "key": "OKEY", "text": "a b&c=d%+/é玩", "n": 1.5}
    result = probe.api("user", "login", params)

    assert json.loads(result) == {"code": 0, "msg": "ok", "data": {"user_id": 42, "nick": "玩家"}}
    [request] = platform_server.requests()
    assert request["error"] is None
    assert request["path"] == "/?ct=user&ac=login"
    assert request["headers"]["content-type"] == "application/x-www-form-urlencoded"
    assert list(request["form"]) == ["p", "ts", "is_jsdk", "js"]
    assert request["form"]["is_jsdk"] == "1" and request["form"]["js"] == "1"
    assert before <= int(request["form"]["ts"]) <= int(time.time())
    assert request["biz"] == {**params, "is_jsdk": 1, "is_encrypt_sdk": 1,
                              "openid": "OID", "openkey": "OKEY", "pf": "qqgame"}
    assert list(request["biz"])[-5:] == ["is_jsdk", "is_encrypt_sdk", "openid", "openkey", "pf"]


def test_body_scramble_round_trips_through_the_servers_inverse(probe):
    cases = []
    for n in range(0, 260):
        ts = str(1700000000 + n)[: 1 + n % 10]
        biz = json.dumps({"k": "é" * (n % 7) + "x" * n})[: max(n, 2)]
        cases.append((ts, biz))
    lines = probe.folder / "lines.txt"
    lines.write_bytes("".join(f"{ts}\t{biz}\n" for ts, biz in cases).encode("utf-8"))
    result, _ = probe.run("scramble", winpath(lines))
    scrambled = result.decode("ascii").split("\n")[:-1]
    assert len(scrambled) == len(cases)
    for (ts, biz), p in zip(cases, scrambled):
        combined = server_module.unscramble_body(p)
        assert combined.endswith(ts), (ts, biz)
        assert server_module.b64url_decode(combined[: -len(ts)]).decode("utf-8") == biz


ANSWERS = [
    # (answer script, what ApiClient returns: parsed JSON, or exact text)
    ({"kind": "scrambled", "ts": "1700000001", "data": {"user_id": "7", "ext": "{\"a\":1}"}},
     {"code": 0, "msg": "ok", "data": {"user_id": "7", "ext": "{\"a\":1}"}}),
    ({"kind": "scrambled", "ts": 1700000002, "data": {"order_id": "X1", "amount": 600}},
     {"code": 0, "msg": "ok", "data": {"order_id": "X1", "amount": 600}}),
    ({"code": 1003, "msg": "订单不存在", "data": {}}, {"code": 1003, "msg": "订单不存在", "data": {}}),
    ({"kind": "raw", "body": ""}, ""),
    ({"kind": "raw", "body": "<html>gateway</html>"}, "<html>gateway</html>"),
    ({"kind": "raw", "status": 500, "body": "{\"code\":500,\"msg\":\"busy\"}"}, {"code": 500, "msg": "busy"}),
    ({"kind": "json", "body": {"code": 0, "data": {"d": 12, "ts": "1700000000"}}},
     {"code": 0, "data": {"d": 12, "ts": "1700000000"}}),
]


@pytest.mark.parametrize("answer,expected", ANSWERS, ids=[
    "scrambled ts string", "scrambled ts number", "code not 0", "empty body", "not JSON", "HTTP 500", "d not a string"])
def test_answers_come_back_restored_or_as_they_came(probe, platform_server, answer, expected):
    platform_server.script("pay", "make_order", answer)
    probe.configure(platform_server.config())
    result = probe.api("pay", "make_order", {"amount": 6})
    if isinstance(expected, str):
        assert result == expected
    else:
        assert json.loads(result) == expected


def test_base_url_defaults_to_the_builds_origin(probe):
    cache = (BUILD / "CMakeCache.txt").read_text()
    default = next(l.split("=", 1)[1] for l in cache.splitlines() if l.startswith("QONET_DEFAULT_API_URL:"))
    probe.configure("")
    assert probe.api("init", "index", timeouts=(2000, 2000)) == ""
    assert f"postUrl: {default}/?ct=init&ac=index" in probe.log_lines()


# --- the transport ------------------------------------------------------------

# The answer as received; its scrambled data restores without a key, so it is
# masked as the request's "p" is.
RESPONSE_LINES = [
    ("pong", "pong"),
    ('{"code":0,"msg":"ok","data":{"d":"eyJ0b2tlbiI6InMifQ17","ts":"17"}}',
     '{"code":0,"msg":"ok","data":{"d":"***","ts":"17"}}'),
]


@pytest.mark.parametrize("answer,logged", RESPONSE_LINES, ids=["plain", "scrambled data"])
def test_http_post_logs_each_step(probe, platform_server, answer, logged):
    platform_server.script("a", "b", {"kind": "raw", "body": answer})
    # A CA bundle that does not exist does not matter to plain http.
    probe.configure(f"ca_file={winpath(probe.folder / 'missing.pem')}\n")
    url = platform_server.url + "/?ct=a&ac=b"
    result, _ = probe.post(url, "p=secret&ts=1")
    assert result == answer.encode()
    assert probe.log_lines() == [f"postUrl: {url}", "post参数: p=***&ts=1", "执行请求...", f"Http response: {logged}"]
    assert platform_server.requests()[0]["body"] == "p=secret&ts=1"


def test_empty_body_goes_out_with_length_zero(probe, platform_server):
    probe.configure("")
    probe.post(platform_server.url + "/?ct=a&ac=b", "")
    request = platform_server.requests()[0]
    assert request["headers"]["content-length"] == "0" and request["body"] == ""


def test_https_with_the_test_ca_answers(probe, platform_server_https):
    platform_server_https.script("init", "index", {"data": {"ok": True}})
    probe.configure(platform_server_https.config())
    assert json.loads(probe.api("init", "index", {"x": "1"})) == {"code": 0, "msg": "ok", "data": {"ok": True}}
    assert platform_server_https.requests()[0]["biz"] == {"x": "1", "is_jsdk": 1, "is_encrypt_sdk": 1}


def test_relative_ca_file_is_read_from_the_library_folder_only(probe, tmp_path, platform_server_https,
                                                               platform_certificates):
    elsewhere = tmp_path / "cwd"
    elsewhere.mkdir()
    shutil.copy(platform_certificates["ca.pem"], elsewhere / "ca.pem")
    probe.configure(f"api_url={platform_server_https.url}\nca_file=ca.pem\n")
    assert probe.api("init", "index", cwd=elsewhere) == ""  # planted in the current folder: not used
    shutil.copy(platform_certificates["ca.pem"], probe.folder / "ca.pem")
    assert json.loads(probe.api("init", "index", cwd=elsewhere))["code"] == 0


# Only with a CA bundle: Wine's Schannel accepts any certificate when left to
# check it against the system store itself (Windows does not), so the case
# without ca_file cannot be shown here.
@pytest.mark.parametrize("tls", ["untrusted", "wronghost"], ids=["self-signed", "wrong host name"])
def test_unverified_https_server_gives_no_answer(probe, start_platform_server, tls):
    server = start_platform_server(tls=tls)
    config = f"api_url={server.url}\nca_file={winpath(server.certs['ca.pem'])}\n"
    probe.configure(config)
    assert probe.api("init", "index") == ""
    lines = probe.log_lines()
    assert any(l.startswith(PERFORM_FAILED) for l in lines), lines
    assert not any(l.startswith("Http response: ") for l in lines)
    assert server.requests() == []


def test_refused_port_logs_the_four_lines(probe):
    probe.configure("")
    url = f"http://127.0.0.1:{free_port()}/?ct=a&ac=b"
    result, _ = probe.post(url, "p=1&ts=2")
    assert result == b""
    lines = probe.log_lines()
    assert lines[:3] == [f"postUrl: {url}", "post参数: p=***&ts=2", "执行请求..."]
    assert len(lines) == 4 and lines[3].startswith(PERFORM_FAILED) and len(lines[3]) > len(PERFORM_FAILED)


@pytest.mark.parametrize("answer", [{"kind": "silent"}, {"kind": "raw", "body": "{}", "delay": 10}],
                         ids=["never answers", "answers too late"])
def test_stalled_server_gives_no_answer_within_the_time_out(probe, platform_server, answer):
    platform_server.script("a", "b", answer)
    probe.configure("")
    result, ms = probe.post(platform_server.url + "/?ct=a&ac=b", timeouts=(1000, 1500))
    assert result == b""
    assert 1300 <= ms < 6000
    assert probe.log_lines()[-1].startswith(PERFORM_FAILED)


def test_slow_answer_within_the_time_out_arrives(probe, platform_server):
    platform_server.script("a", "b", {"kind": "raw", "body": "late", "delay": 0.5})
    probe.configure("")
    result, _ = probe.post(platform_server.url + "/?ct=a&ac=b", timeouts=(1000, 5000))
    assert result == b"late"


def test_answer_cut_mid_body_is_no_answer(probe, platform_server):
    # The bytes that did arrive are a complete JSON object: it must not pass as the answer.
    platform_server.script("a", "b", {"kind": "cut", "body": "{\"code\":0,\"msg\":\"ok\"}"})
    probe.configure(platform_server.config())
    assert probe.api("a", "b") == ""
    lines = probe.log_lines()
    assert any(l.startswith(PERFORM_FAILED) for l in lines), lines
    assert "[ApiClient] a/b raw response: " in lines
