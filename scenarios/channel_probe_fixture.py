"""A program folder for the channel probe (fixtures/channel_probe): the probe
under a chosen file name, fake channel libraries copied beside it or into
another folder, configuration files, and the fakes' record file."""
import json
import shutil
from pathlib import Path

import pytest

from conftest import built, run_windows, winpath

FAKES = "fixtures/fake_channels"


class ProbeFolder:
    def __init__(self, root, exe_name="channel_probe.exe"):
        self.root = Path(root)
        self.root.mkdir(parents=True, exist_ok=True)
        self.exe = self.root / exe_name
        shutil.copy(built("fixtures/channel_probe/channel_probe.exe"), self.exe)
        self.record_file = self.root.parent / "fake_calls.txt"

    def add_fake(self, variant, folder=None):
        """Copies the fake libraries of one variant (fixtures/fake_channels/<variant>)."""
        target = Path(folder) if folder else self.root
        target.mkdir(parents=True, exist_ok=True)
        for dll in built(f"{FAKES}/{variant}").glob("*.dll"):
            shutil.copy(dll, target / dll.name)

    def write_config(self, text, folder=None):
        target = Path(folder) if folder else self.root
        target.mkdir(parents=True, exist_ok=True)
        (target / "QOSdk_config.ini").write_text(text, encoding="utf-8")

    def records(self):
        if not self.record_file.exists():
            return []
        return self.record_file.read_text(encoding="utf-8").splitlines()

    def log_lines(self):
        """The debug log without time stamps."""
        log = self.root / "qosdk.log"
        if not log.exists():
            return []
        return [line[20:] for line in log.read_bytes().decode("utf-8-sig").splitlines() if line.strip()]

    def run(self, *calls, cwd=None, debug=False, window=False, env=None):
        """Runs the probe with the calls (each a list [NAME, ARG...]); returns the JSON answers."""
        args = []
        if debug:
            args.append("--debug")
        if window:
            args.append("--window")
        args.append("--")
        for k, call in enumerate(calls):
            if k:
                args.append(";")
            args += list(call)
        full_env = {"FAKE_CHANNEL_LOG": winpath(self.record_file)}
        full_env.update(env or {})
        proc = run_windows(self.exe, args, cwd=cwd or self.root, env=full_env)
        assert proc.returncode == 0, proc.stderr
        return [json.loads(line) for line in proc.stdout.decode("utf-8").splitlines() if line.startswith("{")]


@pytest.fixture
def probe(tmp_path):
    return ProbeFolder(tmp_path / "game")
