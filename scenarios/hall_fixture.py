"""The QQ Game hall stand-in and the hall-link driver as pytest fixtures.

    from hall_fixture import hall_driver, start_hall  # noqa: F401
    from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

`start_hall(script)` starts fixtures/hall_server/hall_server.py (script form:
see there) and returns a HallServer with `port` and `events()`.
`hall_driver` is a folder with hall_driver.exe and a QOSdk_config.ini that turns
the debug log on and points step reports at the `platform_server` fixture;
`hall_driver.run(steps)` runs the steps (lists like ["start", openid, port]).
"""
import json
import shutil
from pathlib import Path

import pytest

from conftest import SOURCE, built, debug_log_lines, run_windows, winpath
from server_process import ServerProcess

HALL_SERVER = SOURCE / "fixtures" / "hall_server" / "hall_server.py"


class HallServer(ServerProcess):
    def __init__(self, folder, script):
        folder.mkdir(parents=True, exist_ok=True)
        script_path = folder / "hall_script.json"
        script_path.write_text(json.dumps(script), encoding="utf-8")
        self.record_path = folder / "hall_events.jsonl"
        super().__init__([HALL_SERVER, "--script", script_path, "--record", self.record_path], "hall server")
        self.port = int(self.address)

    def events(self, kind=None):
        if not self.record_path.exists():
            return []
        events = [json.loads(l) for l in self.record_path.read_text(encoding="utf-8").splitlines() if l]
        return [e for e in events if kind is None or e["event"] == kind]


@pytest.fixture
def start_hall(tmp_path):
    halls = []

    def start(script):
        hall = HallServer(tmp_path / f"hall{len(halls)}", script)
        halls.append(hall)
        return hall

    yield start
    for hall in halls:
        hall.stop()


class HallDriver:
    def __init__(self, folder, settings):
        self.root = Path(folder)
        self.root.mkdir(parents=True, exist_ok=True)
        shutil.copy(built("fixtures/hall_driver/hall_driver.exe"), self.root / "hall_driver.exe")
        (self.root / "QOSdk_config.ini").write_text("[setting]\ndebug=1\n" + settings, encoding="utf-8")
        self.out = self.root / "driver.jsonl"

    def run(self, *steps, timeout=90):
        """Runs the steps in order; returns (records, completed process)."""
        args = ["--out", winpath(self.out)]
        for k, step in enumerate(steps):
            if k:
                args.append(";")
            args += [str(a) for a in step]
        proc = run_windows(self.root / "hall_driver.exe", args, cwd=self.root, timeout=timeout)
        records = []
        if self.out.exists():
            records = [json.loads(l) for l in self.out.read_text(encoding="utf-8").splitlines() if l]
        return records, proc

    def log_lines(self):
        return debug_log_lines(self.root / "qosdk.log")


@pytest.fixture
def hall_driver(tmp_path, platform_server):
    return HallDriver(tmp_path / "game", platform_server.config())
