"""The local platform API server as pytest fixtures, for every scenario file.

    from platform_server_fixture import platform_server, start_platform_server, platform_certificates  # noqa: F401

    def test_x(game, platform_server):
        platform_server.script("init", "index", {"code": 0, "msg": "ok", "data": {}})
        game.enable_debug_log(platform_server.config())
        game.run(["QO_INIT", "..."])
        assert platform_server.requests("init", "index")[0]["biz"]["channel"] == "..."

A server has `url`, `script(ct, ac, *answers)` (answer forms: see
fixtures/platform_server/platform_server.py), `reset()`, `requests([ct, ac])`
(the decoded requests so far) and `config()` (the [setting] lines that point
the library at it: api_url, and ca_file for a test-CA https server).
"""
import json
import os
import ssl
import sys
import time
import urllib.request
from pathlib import Path

import pytest

from conftest import SOURCE, winpath
from server_process import ServerProcess

SERVER_DIR = SOURCE / "fixtures" / "platform_server"
SERVER = SERVER_DIR / "platform_server.py"
sys.path.insert(0, str(SERVER_DIR))
import platform_server as server_module  # noqa: E402  (the framing helpers, for tests)

# tls: None (http), "trusted" (signed by the test CA), "wronghost" (signed by
# the test CA for another host name), "untrusted" (self-signed).
_TLS_FILES = {"trusted": "server", "wronghost": "wronghost", "untrusted": "untrusted"}


class PlatformServerProcess(ServerProcess):
    def __init__(self, folder, tls=None, certs=None, script=None):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.tls = tls
        self.certs = certs
        self.record_path = self.folder / "requests.jsonl"
        args = [SERVER, "--record", self.record_path]
        if script:
            script_path = self.folder / "script.json"
            script_path.write_text(json.dumps(script, ensure_ascii=False), encoding="utf-8")
            args += ["--script", str(script_path)]
        if tls:
            stem = _TLS_FILES[tls]
            args += ["--cert", certs[f"{stem}.pem"], "--key", certs[f"{stem}.key"]]
        super().__init__(args, "platform server")
        self.url = self.address
        self.port = int(self.url.rsplit(":", 1)[1])

    def _control(self, path, payload):
        context = None
        if self.tls:
            stem = _TLS_FILES[self.tls]
            context = ssl.create_default_context(
                cafile=self.certs["untrusted.pem" if stem == "untrusted" else "ca.pem"])
            context.check_hostname = self.tls != "wronghost"
        request = urllib.request.Request(self.url + path, data=json.dumps(payload).encode("utf-8"), method="POST")
        with urllib.request.urlopen(request, context=context, timeout=10) as answer:
            answer.read()

    def script(self, ct, ac, *answers):
        """Answers for (ct, ac), used in order; the last one repeats."""
        self._control("/_control/script", {f"{ct}/{ac}": list(answers)})

    def reset(self):
        self._control("/_control/reset", {})

    def requests(self, ct=None, ac=None):
        """The requests recorded so far (decoded: ct, ac, form, biz, biz_text, headers, error)."""
        if not self.record_path.exists():
            return []
        records = [json.loads(line) for line in self.record_path.read_text(encoding="utf-8").splitlines() if line]
        return [r for r in records if (ct is None or r.get("ct") == ct) and (ac is None or r.get("ac") == ac)]

    def config(self):
        """[setting] lines that point the library at this server."""
        lines = f"api_url={self.url}\n"
        if self.tls in ("trusted", "wronghost"):
            lines += f"ca_file={winpath(self.certs['ca.pem'])}\n"
        return lines


@pytest.fixture(scope="session")
def platform_certificates(tmp_path_factory):
    """Test CA and server certificates made with the openssl program (paths by file name)."""
    return server_module.make_certificates(tmp_path_factory.mktemp("certs"))


@pytest.fixture
def start_platform_server(tmp_path, platform_certificates):
    """Factory: start_platform_server(tls=None|"trusted"|"wronghost"|"untrusted", script=None)."""
    servers = []

    def start(tls=None, script=None):
        server = PlatformServerProcess(tmp_path / f"platform{len(servers)}", tls, platform_certificates, script)
        servers.append(server)
        return server

    yield start
    for server in servers:
        server.stop()


@pytest.fixture
def platform_server(start_platform_server):
    """A plain-http platform server."""
    return start_platform_server()


@pytest.fixture
def platform_server_https(start_platform_server):
    """An https platform server with a certificate of the test CA."""
    return start_platform_server(tls="trusted")
