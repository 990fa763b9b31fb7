"""Driving a launcher that waits in its message loop: no page loads under
Wine, so a started launcher stays with its hidden window until it is told to
close (a WM_CLOSE posted to the window titled "Mirnhold")."""
import subprocess

from conftest import built

TITLE = "Mirnhold"
WM_CLOSE = 0x10


def poke(wine, title=TITLE, message=WM_CLOSE, wparam=0, wait_ms=60000, gone_ms=0):
    """Posts `message` to the window titled `title` once it exists; the result
    of window_poke.exe (0 found, 1 not found, 2 still there after gone_ms).
    It returns as soon as the window is there: wait_ms only bounds the wait
    for a 32-bit launcher that starts under emulation on a busy machine."""
    args = ["--title", title, "--message", str(message), "--wparam", str(wparam), "--wait-ms", str(wait_ms)]
    if gone_ms:
        args += ["--gone-ms", str(gone_ms)]
    return wine.run(built("fixtures/window_poke/window_poke.exe"), args, timeout=wait_ms / 1000 + gone_ms / 1000 + 60)


def start(launcher, *args):
    """The launcher started without waiting for it."""
    return launcher.wine.popen(launcher.exe, args)


def close(launcher, proc, timeout=60):
    """Closes the launcher's window and answers the launcher's exit code."""
    assert poke(launcher.wine).returncode == 0, "the launcher's window did not appear"
    return proc.wait(timeout=timeout)


def messages(launcher):
    """The log's message texts, without stamps and sources."""
    return [line.split("] : ", 1)[1] for line in launcher.log_lines() if "] : " in line]
