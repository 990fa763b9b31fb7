"""Shared fixtures of the multi-process scenarios.

They run under CTest inside scripts/with-wine.sh, which provides DISPLAY,
WINEPREFIX and a persistent wineserver; QONET_BUILD_DIR names the 64-bit build.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import pytest

WINE = "/usr/lib/wine/wine64"
BUILD = Path(os.environ.get("QONET_BUILD_DIR", Path(__file__).resolve().parents[1] / "build" / "x64"))
SOURCE = Path(os.environ.get("QONET_SOURCE_DIR", Path(__file__).resolve().parents[1]))


def winpath(path):
    """The Wine (DOS) name of a Unix path: /tmp/x -> Z:\\tmp\\x."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def built(relative):
    """A file of the 64-bit build, e.g. built('sdk/libQoNet.dll')."""
    path = BUILD / relative
    assert path.exists(), f"{path} is not built"
    return path


# The launcher's programs come from the build QONET_LAUNCHER_BUILD_DIR names
# (the 32-bit one in the scenarios' _x86 runs), everything else from the 64-bit build.
LAUNCHER_BUILD = Path(os.environ.get("QONET_LAUNCHER_BUILD_DIR", BUILD))


def launcher_built(relative):
    """A launcher program, e.g. launcher_built('GameLoader/mirn_main.exe')."""
    path = LAUNCHER_BUILD / relative
    assert path.exists(), f"{path} is not built"
    return path


def run_windows(exe, args=(), cwd=None, env=None, timeout=60, locale="zh_CN.UTF-8", base_env=None):
    """Runs a Windows program under Wine and returns the CompletedProcess.
    base_env: the environment to start from (another Wine prefix's), else ours."""
    full_env = dict(base_env or os.environ)
    full_env["LC_ALL"] = locale  # code page 936, as on the players' systems
    # Wine's own diagnostics of why a program could not run (no display, no
    # driver) are errors of the "winediag" channel: kept, so a program that
    # ends at start without a word of its own says why.
    full_env["WINEDEBUG"] = "-all,err+winediag"
    full_env.update(env or {})
    # Output goes to files, not pipes: a Wine background process that a program
    # happens to start inherits them and would hold a pipe open after the
    # program ended.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.run([WINE, str(exe), *[str(a) for a in args]], cwd=cwd, env=full_env,
                              stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=timeout)
        out.seek(0)
        err.seek(0)
        proc.stdout, proc.stderr = out.read(), err.read()
    return proc


def pytest_collection_modifyitems(config, items):
    """QONET_SCENARIO_PART=K/N (set by CTest on a file split into N entries,
    scenarios/CMakeLists.txt): only the file's K-th case and every N-th after
    it run here, so the N entries run side by side and together run every
    case once."""
    part = os.environ.get("QONET_SCENARIO_PART")
    if not part:
        return
    k, n = (int(x) for x in part.split("/"))
    assert 1 <= k <= n <= len(items), (part, len(items))
    kept, dropped = [], []
    for index, item in enumerate(items):
        (kept if index % n == k - 1 else dropped).append(item)
    config.hook.pytest_deselected(items=dropped)
    items[:] = kept


LOG_STAMP = re.compile(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ")


def debug_log_lines(path):
    """The lines of the debug log at path without their time stamp (byte-order
    mark dropped); [] when there is no log. A line break inside a message
    starts a line without a stamp: that line is kept whole."""
    path = Path(path)
    if not path.exists():
        return []
    lines = path.read_bytes().decode("utf-8-sig").split("\r\n")
    return [line[20:] if LOG_STAMP.match(line) else line for line in lines if line]


class GameFolder:
    """A game installation: game_host.exe (the game) and libQoNet.dll side by side."""

    def __init__(self, root):
        self.root = Path(root)
        self.root.mkdir(parents=True, exist_ok=True)
        shutil.copy(built("fixtures/game_host/game_host.exe"), self.root / "game_host.exe")
        self.dll = self.root / "libQoNet.dll"
        shutil.copy(built("sdk/libQoNet.dll"), self.dll)
        self.answers_file = self.root / "answers.jsonl"
        # Every fake library and stand-in the game reaches appends its calls here.
        self.fake_calls_file = self.root.parent / "fake_calls.txt"

    def add_fake(self, variant, folder=None):
        """Copies the fake libraries of one variant (fixtures/fake_channels/<variant>),
        e.g. "popup" (TolvaPay.dll) or "xunlei", beside the game or into another folder."""
        target = Path(folder) if folder else self.root
        target.mkdir(parents=True, exist_ok=True)
        for dll in built(f"fixtures/fake_channels/{variant}").glob("*.dll"):
            shutil.copy(dll, target / dll.name)

    def fake_calls(self):
        """The lines the fakes recorded, in order."""
        if not self.fake_calls_file.exists():
            return []
        return self.fake_calls_file.read_text(encoding="utf-8").splitlines()

    def write_config(self, text, folder=None):
        """Writes QOSdk_config.ini (UTF-8 text as given) into the game folder or another folder."""
        (Path(folder) if folder else self.root).joinpath("QOSdk_config.ini").write_text(text, encoding="utf-8")

    def enable_debug_log(self, extra=""):
        self.write_config("[setting]\ndebug=1\n" + extra)

    @property
    def log_path(self):
        return self.root / "qosdk.log"

    def log_lines(self):
        """The debug log's lines, without the time stamp (byte-order mark dropped)."""
        return debug_log_lines(self.log_path)

    def library_in(self, folder):
        """Moves libQoNet.dll into another folder (the library folder then differs
        from the program folder); returns that folder."""
        folder = Path(folder)
        folder.mkdir(parents=True, exist_ok=True)
        shutil.move(str(self.dll), folder / "libQoNet.dll")
        self.dll = folder / "libQoNet.dll"
        return folder

    def run(self, *calls, window=False, pump_ms=0, cwd=None, env=None, timeout=60, locale="zh_CN.UTF-8", wine=None):
        """Runs the game host with the given calls, each a list [NAME, ARG...].
        Returns (answers, completed process): answers are the JSON lines written.
        wine: a PrivateWine (launcher_fixture) to run in instead of the run's prefix."""
        if self.answers_file.exists():
            self.answers_file.unlink()
        args = ["--dll", winpath(self.dll), "--out", winpath(self.answers_file)]
        if window:
            args.append("--window")
        if pump_ms:
            args += ["--pump", str(pump_ms)]
        args.append("--")
        for k, call in enumerate(calls):
            if k:
                args.append(";")
            args += list(call)
        env = {"FAKE_CHANNEL_LOG": winpath(self.fake_calls_file), **(env or {})}
        for _ in range(3):
            proc = run_windows(self.root / "game_host.exe", args, cwd=cwd or self.root, env=env, timeout=timeout,
                               locale=locale, base_env=wine.env if wine else None)
            # On a busy machine Wine now and then fails to start a program, without
            # a word and with exit code 1. The host opens its answers file first
            # thing, so a run without that file never reached the game: run it again.
            started = self.answers_file.exists()
            if started or proc.returncode != 1 or proc.stdout or proc.stderr:
                break
            print("game_host.exe did not start (exit code 1, no answers file): running it again", file=sys.stderr)
        answers = []
        if self.answers_file.exists():
            answers = [json.loads(l) for l in self.answers_file.read_text(encoding="utf-8").splitlines() if l]
        return answers, proc


def register_hall_protocol():
    """Registers the hall's protocol handler stand-in for "qqgameprotocol:" in the
    run's prefix (Wine reads scheme handlers from HKLM only). It records each link
    it gets as "hall_protocol <command line>" in the game's fake_calls()."""
    exe = winpath(built("fixtures/hall_protocol/hall_protocol.exe"))
    key = r"HKLM\Software\Classes\qqgameprotocol"
    for args in (["add", key, "/v", "URL Protocol", "/d", "", "/f"],
                 ["add", key + r"\shell\open\command", "/ve", "/d", f'"{exe}" "%1"', "/f"]):
        for _ in range(3):  # reg under a loaded machine now and then fails without a word
            if run_windows("reg", args).returncode == 0:
                break
        else:
            raise AssertionError(f"reg {' '.join(args)} failed")


@pytest.fixture
def game(tmp_path):
    """A fresh game folder with the host and the library."""
    return GameFolder(tmp_path / "game")
