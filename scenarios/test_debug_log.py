"""The debug switch and the debug log file, seen from a game process."""
import os
import re
from pathlib import Path

import pytest

from conftest import GameFolder, winpath

DEBUG_ON = "[setting]\ndebug=1\n"
STAMP = re.compile(rb"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ")


def log_something(game, **kw):
    """QO_GET_CHANNEL writes one line ("QO_GET_CHANNEL: " + channel name)."""
    answers, proc = game.run(["QO_GET_CHANNEL"], **kw)
    assert proc.returncode == 0, proc.stderr
    assert answers[-1] == {"done": True}
    return proc


# (library folder file, program folder file, logging on?)
SWITCH_TABLE = [
    ("[setting]\ndebug=0\n", DEBUG_ON, False),       # the library folder decides whenever its file exists
    (None, DEBUG_ON, True),                          # no file beside the library: the program folder's
    ("[setting]\ndebug=1\n", None, True),
    ("[setting]\ndebug=2\n", None, False),           # exactly 1
    ("[setting]\ndebug=yes\n", DEBUG_ON, False),
    ("[setting]\ndebug=1abc\n", None, True),         # leading digits count
    ("[other]\ndebug=1\n", DEBUG_ON, False),         # no [setting]: off, program folder not read
    ("[setting]\ndebug=-1\n", DEBUG_ON, True),       # negative: passes to the program folder
    ("[setting]\ndebug=-1\n", "[setting]\ndebug=0\n", False),
    (None, None, False),
]


@pytest.mark.parametrize("library_ini,program_ini,on", SWITCH_TABLE)
def test_debug_switch_library_folder_then_program_folder(tmp_path, library_ini, program_ini, on):
    game = GameFolder(tmp_path / "game")
    lib = game.library_in(tmp_path / "lib")
    if library_ini is not None:
        game.write_config(library_ini, folder=lib)
    if program_ini is not None:
        game.write_config(program_ini)
    log_something(game)
    assert game.log_path.exists() == on
    assert not (lib / "qosdk.log").exists()  # the log lies beside the program, not the library


def test_new_log_file_gets_bom_time_and_crlf(game):
    game.enable_debug_log()
    log_something(game)
    data = game.log_path.read_bytes()
    assert data.startswith(b"\xef\xbb\xbf")
    line = data[3:]
    assert STAMP.match(line)
    assert line[19:20] == b" "
    assert line.endswith(b"\r\n") and b"\n" not in line[:-1].replace(b"\r\n", b"")
    assert line[20:] == b"QO_GET_CHANNEL: \r\n"
    log_something(game)
    assert game.log_path.read_bytes().count(b"\xef\xbb\xbf") == 1  # appended, no second mark


@pytest.mark.parametrize("existing", [b"", b"old line\r\n"])
def test_bom_only_for_missing_or_empty_file(game, existing):
    game.enable_debug_log()
    game.log_path.write_bytes(existing)
    log_something(game)
    data = game.log_path.read_bytes()
    if existing:
        assert data.startswith(existing) and STAMP.match(data[len(existing):])
        assert b"\xef\xbb\xbf" not in data
    else:
        assert data.startswith(b"\xef\xbb\xbf") and STAMP.match(data[3:])


def test_logging_off_creates_nothing(game):
    proc = log_something(game)
    assert not game.log_path.exists()
    assert "无法打开文件".encode("utf-8") not in proc.stderr


def folder_for_program_path(tmp_path, length):
    """A folder whose game_host.exe has a Windows path of exactly `length` characters."""
    folder = tmp_path
    missing = length - len(winpath(tmp_path) + "\\game_host.exe")
    while missing > 0:
        part = min(missing - 1, 200) if missing > 1 else None
        assert part, "cannot make the length"  # a part of one character needs its backslash too
        folder = folder / ("p" * part)
        missing -= part + 1
    assert len(winpath(folder) + "\\game_host.exe") == length
    return folder


@pytest.mark.parametrize("length", [259, 260, 400])
def test_a_program_at_a_long_path_writes_its_log_beside_it(tmp_path, length):
    """The folder's path, the configuration file's and the log's at any length:
    the debug switch is read and the log written beside the game."""
    game = GameFolder(folder_for_program_path(tmp_path, length))
    game.enable_debug_log()
    log_something(game)
    assert game.log_path.read_bytes().startswith(b"\xef\xbb\xbf"), game.log_path
    assert game.log_lines()[-1] == "QO_GET_CHANNEL: "


def test_cjk_program_folder_logs_to_drive_d(tmp_path):
    """Folders holding a unit of U+4E00..U+9FAF log to D:\\qosdk.log; without a
    drive D: each line is lost with one line on standard error. Kana and units
    past U+9FAF keep the program folder."""
    prefix = Path(os.environ["WINEPREFIX"])
    drive_d = prefix / "dosdevices" / "d:"
    assert not drive_d.exists(), "another test maps drive D:"

    game = GameFolder(tmp_path / "\u6e38\u620f\u4e00")  # 游戏一
    game.enable_debug_log()
    utf8 = {"locale": "C.UTF-8"}
    proc = log_something(game, **utf8)
    assert not game.log_path.exists()
    assert "无法打开文件".encode("utf-8") in proc.stderr

    d_root = tmp_path / "drive_d"
    d_root.mkdir()
    drive_d.symlink_to(d_root)
    try:
        log_something(game, **utf8)
        assert (d_root / "qosdk.log").read_bytes().startswith(b"\xef\xbb\xbf")
        assert not game.log_path.exists()

        kana = GameFolder(tmp_path / "\u3042\u30a2")  # あア
        kana.enable_debug_log()
        log_something(kana, **utf8)
        assert kana.log_path.exists()

        # The range's last units, U+9FA6 to U+9FAF, still count; U+9FB0 does not.
        for unit, to_drive_d in (("\u9fa6", True), ("\u9faf", True), ("\u9fb0", False)):
            (d_root / "qosdk.log").unlink(missing_ok=True)
            edge = GameFolder(tmp_path / unit)
            edge.enable_debug_log()
            log_something(edge, **utf8)
            assert (d_root / "qosdk.log").exists() == to_drive_d, unit
            assert edge.log_path.exists() != to_drive_d, unit
    finally:
        drive_d.unlink()
