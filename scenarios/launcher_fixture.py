"""Fixtures for running the launcher (mirn_main.exe, 32-bit or its 64-bit twin) as a process.

The launcher's state is per Windows session: the single-instance mutex, the
settings file under Local AppData, and the desktop client found by its
process name. So these scenarios run in a Wine prefix of their own, with its
own wineserver, apart from the tests that share the run's prefix.
"""
import json
import os
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from conftest import WINE, built, launcher_built, winpath

WINESERVER = "/usr/lib/wine/wineserver64"
SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
LAUNCHER_X11_KEY = r"HKCU\Software\Wine\AppDefaults\mirn_main.exe\X11 Driver"
# As in scripts/with-wine.sh: every host but the loopback address goes to a
# proxy on a closed loopback port, so the launcher's browser control fails to
# open the platform's page at once instead of resolving the platform's name.
INTERNET_SETTINGS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"
CLOSED_PROXY = [("ProxyEnable", "REG_DWORD", "1"), ("ProxyServer", "REG_SZ", "127.0.0.1:9"),
                ("ProxyOverride", "REG_SZ", "127.0.0.1")]


class PrivateWine:
    """A Wine prefix and persistent wineserver for one test module."""

    def __init__(self, root):
        self.root = Path(root)
        self.prefix = self.root / "prefix"
        self.root.mkdir(parents=True, exist_ok=True)
        self.env = dict(os.environ)
        self.env.update(WINEPREFIX=str(self.prefix), LANG="zh_CN.UTF-8", WINEDEBUG="-all")
        self.env.pop("QONET_WINE_READY", None)
        template = Path(os.environ.get("QONET_PREFIX_TEMPLATE", "/nonexistent"))
        if (template / ".qonet-ready").exists():
            # The run's untouched prefix, made by with-wine.sh before any
            # persistent server ran: a copy is a new Windows session at the cost
            # of a file copy instead of a prefix's start-up.
            subprocess.run(["cp", "-a", str(template), str(self.prefix)], check=True, timeout=300)
        else:
            self.make_prefix()
        subprocess.run([WINESERVER, "-p"], env=self.env, check=True)
        subprocess.run([WINE, "wineboot"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        # The desktop's process, kept for the whole module: left to the tests'
        # programs it would end and start again between them, and a program
        # starting while it ends may fail to start.
        self.desktop_keeper = subprocess.Popen([WINE, str(built("fixtures/desktop_keeper/desktop_keeper.exe"))],
                                               env=self.env, stdin=subprocess.DEVNULL,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINE, "rundll32.exe", "user32.dll,GetDesktopWindow"], env=self.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300)

    def make_prefix(self):
        self.prefix.mkdir()
        # As with-wine.sh does: the prefix is made and its server has ended
        # before the persistent server starts Wine's services again. A prefix
        # made under the persistent server cannot start its RPC service later,
        # and every page a browser control opens then waits 10 s for it.
        subprocess.run([WINE, "wineboot", "-i"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        # No window manager runs: the launcher's windows are unmanaged, so
        # hiding its shown window does not wait 2 s for one.
        subprocess.run([WINE, "reg", "add", LAUNCHER_X11_KEY, "/v", "Managed", "/d", "N", "/f"],
                       env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
        for name, kind, value in CLOSED_PROXY:
            for _ in range(3):  # Wine's reg.exe now and then fails on a busy machine
                if subprocess.run([WINE, "reg", "add", INTERNET_SETTINGS, "/v", name, "/t", kind, "/d", value, "/f"],
                                  env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, timeout=300).returncode == 0:
                    break
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=300)

    def run(self, exe, args=(), timeout=60):
        return subprocess.run([WINE, str(exe), *[str(a) for a in args]], env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)

    def popen(self, exe, args=()):
        return subprocess.Popen([WINE, str(exe), *[str(a) for a in args]], env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def set_shell_folder(self, name, path):
        """Points a user shell folder ("Local AppData", "Personal") at `path`."""
        # Wine's reg.exe now and then fails without a word on a busy machine: try again.
        for _ in range(3):
            proc = self.run("reg", ["add", SHELL_FOLDERS, "/v", name, "/t", "REG_EXPAND_SZ",
                                    "/d", winpath(path), "/f"])
            if proc.returncode == 0:
                return
            time.sleep(0.5)
        assert proc.returncode == 0, (proc.returncode, proc.stdout, proc.stderr)

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env)
        self.desktop_keeper.wait(timeout=30)
        shutil.rmtree(self.root, ignore_errors=True)


class StandIn:
    """A running desktop client stand-in (TarnoCenter.exe copied under any name)."""

    def __init__(self, wine, folder, exe_name="TarnoCenter.exe", title=None, window=True, mutex=None,
                 answer=True):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.exe = self.folder / exe_name
        shutil.copy(built("fixtures/tarno_center/TarnoCenter.exe"), self.exe)
        self.records_file = self.folder / (exe_name + ".records.jsonl")
        ready = self.folder / (exe_name + ".ready")
        args = ["--out", winpath(self.records_file), "--ready", winpath(ready)]
        if title is not None:
            args += ["--title", title]
        if not window:
            args.append("--no-window")
        if not answer:
            args.append("--no-answer")
        if mutex:
            args += ["--mutex", mutex]
        self.proc = wine.popen(self.exe, args)
        deadline = time.monotonic() + 30
        while not ready.exists():
            assert self.proc.poll() is None, f"{exe_name} ended early"
            assert time.monotonic() < deadline, f"{exe_name} did not start"
            time.sleep(0.05)
        self.hwnd = int(ready.read_text())

    def records(self):
        if not self.records_file.exists():
            return []
        return [json.loads(line) for line in self.records_file.read_text(encoding="utf-8").splitlines() if line]

    def wait_records(self, count, timeout=10):
        """The records once there are `count` of them: posted messages arrive later."""
        deadline = time.monotonic() + timeout
        while len(self.records()) < count and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.records()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=30)
        # Let the wineserver see the process go before the next step relies on it.
        time.sleep(0.2)


class Launcher:
    """The launcher in a folder of its own, with Local AppData pointed at a test folder."""

    def __init__(self, wine, root):
        self.wine = wine
        self.root = Path(root)
        self.folder = self.root / "launcher"
        self.folder.mkdir(parents=True)
        self.exe = self.folder / "mirn_main.exe"
        shutil.copy(launcher_built("GameLoader/mirn_main.exe"), self.exe)
        self.appdata = self.root / "appdata"
        self.appdata.mkdir()
        wine.set_shell_folder("Local AppData", self.appdata)
        self.stand_ins = []

    @property
    def tarno_folder(self):
        return self.appdata / "Tarno_Center"

    @property
    def settings_path(self):
        return self.tarno_folder / "setting.xml"

    def write_settings(self, window_id=None, source=None):
        self.tarno_folder.mkdir(exist_ok=True)
        body = ""
        if window_id is not None:
            body += f"<tcwindowid>{window_id}</tcwindowid>"
        if source is not None:
            body += f"<loginsource>{source}</loginsource>"
        self.settings_path.write_text(f"<settings>{body}</settings>\n", encoding="utf-8")

    def run(self, *args, timeout=60):
        return self.wine.run(self.exe, args, timeout=timeout)

    def log_files(self):
        folder = self.tarno_folder / "Log"
        return sorted(folder.glob("*.log")) if folder.is_dir() else []

    def log_lines(self):
        """Every log line, as GBK text."""
        lines = []
        for path in self.log_files():
            lines += path.read_bytes().decode("gbk").split("\r\n")
        return [line for line in lines if line]

    def stand_in(self, name="TarnoCenter.exe", **kwargs):
        stand_in = StandIn(self.wine, self.root / "clients" / name, name, **kwargs)
        self.stand_ins.append(stand_in)
        return stand_in

    def close(self):
        for stand_in in self.stand_ins:
            stand_in.stop()


@pytest.fixture(scope="module")
def private_wine(tmp_path_factory):
    wine = PrivateWine(tmp_path_factory.mktemp("wine"))
    yield wine
    wine.close()


@pytest.fixture
def launcher(private_wine, tmp_path):
    launcher = Launcher(private_wine, tmp_path)
    yield launcher
    launcher.close()
