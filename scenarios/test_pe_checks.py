"""The PE checks of the build (scripts/check_pe.py over scripts/pe_file.py)
refuse what they are there to refuse: a shipped binary whose version resource
carries another version in any of its four places, and a damaged file."""
import struct
import subprocess
import sys

import pytest

from conftest import SOURCE, built
from kit_files import VERSION

sys.path.insert(0, str(SOURCE / "scripts"))
import check_pe  # noqa: E402

SHIPPED = "sdk/libQoNet.dll"
THE_VERSION = f"{VERSION}.0"


def check(path, *args):
    return subprocess.run([sys.executable, SOURCE / "scripts" / "check_pe.py", "--format", "pei-x86-64", *args, path],
                          capture_output=True, text=True)


def patched_copy(tmp_path, patch):
    data = bytearray(built(SHIPPED).read_bytes())
    patch(data)
    path = tmp_path / "libQoNet.dll"
    path.write_bytes(bytes(data))
    return path


def fixed_version(which, last):
    """The last number of the fixed file (0) or product (1) version."""
    def patch(data):
        at = data.index(struct.pack("<I", 0xFEEF04BD))
        low = 12 + 8 * which
        struct.pack_into("<I", data, at + low, (struct.unpack_from("<I", data, at + low)[0] & 0xFFFF0000) | last)
    return patch


def text(name, value):
    """The text `name` of the string table replaced by `value`, of the same length."""
    def patch(data):
        key = (name + "\0").encode("utf-16-le")
        at = data.index(THE_VERSION.encode("utf-16-le"), data.index(key))
        data[at:at + 2 * len(value)] = value.encode("utf-16-le")
    return patch


def test_the_built_binary_passes():
    proc = check(built(SHIPPED), "--version", VERSION)
    assert proc.returncode == 0, proc.stdout
    assert check_pe.version_errors(str(built(SHIPPED)), VERSION) == []


@pytest.mark.parametrize("patch, error", [
    (fixed_version(0, 7), f"file version {VERSION}.7, expected {THE_VERSION}"),
    (fixed_version(1, 7), f"product version {VERSION}.7, expected {THE_VERSION}"),
    (text("FileVersion", f"{VERSION}.7"), f"FileVersion text '{VERSION}.7', expected '{THE_VERSION}'"),
    (text("ProductVersion", f"{VERSION}.7"), f"ProductVersion text '{VERSION}.7', expected '{THE_VERSION}'"),
    (text("FileVersion", THE_VERSION[:-1] + "\0"), f"FileVersion text '{VERSION}.', expected '{THE_VERSION}'"),
], ids=["fixed file version", "fixed product version", "FileVersion text", "ProductVersion text",
        "a FileVersion text cut short"])
def test_another_version_in_any_place_is_refused(tmp_path, patch, error):
    path = patched_copy(tmp_path, patch)
    assert check_pe.version_errors(str(path), VERSION) == [error]
    proc = check(path, "--version", VERSION)
    assert proc.returncode == 1
    assert f"FAIL: {error}" in proc.stdout.splitlines(), proc.stdout


def test_a_damaged_binary_is_refused_not_misread(tmp_path):
    whole = built(SHIPPED).read_bytes()
    path = tmp_path / "cut.dll"
    path.write_bytes(whole[:len(whole) // 2])  # the tables and resources point past the end
    proc = check(path, "--version", VERSION)
    assert proc.returncode == 1
    assert "FAIL: " in proc.stdout and not proc.stderr, (proc.stdout, proc.stderr)
