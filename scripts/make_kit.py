#!/usr/bin/python3
"""Assembles the SDK kit a game studio receives, QoNet-SDK-<version>/, from a
64-bit and a 32-bit build, and optionally its zip. The same inputs give the
same bytes: every file and the zip carry one fixed time (SOURCE_DATE_EPOCH,
else the commit's: from git in a clone, from scripts/archive_commit.txt in an
unpacked `git archive`) and the zip lists its entries in sorted order.

    make_kit.py --x64 BUILD/x64 --x86 BUILD/x86 --version X.Y.Z --out FOLDER [--zip]
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

from kit_licenses import write_licenses

SOURCE = Path(__file__).resolve().parents[1]
# Where each kit file comes from: (kit path, build ("x64"/"x86"/None for the source), relative path).
FILES = [
    ("include/qonet.h", None, "sdk/include/qonet.h"),
    ("bin/x64/libQoNet.dll", "x64", "sdk/libQoNet.dll"),
    ("bin/x64/TolvaPay.dll", "x64", "popup/TolvaPay.dll"),
    ("bin/x86/mirn_main.exe", "x86", "GameLoader/mirn_main.exe"),
    ("lib/x64/libQoNet.dll.a", "x64", "sdk/libQoNet.dll.a"),
    ("symbols/x64/libQoNet.dll.debug", "x64", "sdk/libQoNet.dll.debug"),
    ("symbols/x64/TolvaPay.dll.debug", "x64", "popup/TolvaPay.dll.debug"),
    ("symbols/x86/mirn_main.exe.debug", "x86", "GameLoader/mirn_main.exe.debug"),
    ("config/QOSdk_config.ini", None, "sdk/config/QOSdk_config.ini"),
    ("SDK.md", None, "sdk/SDK.md"),
    ("CHANGELOG.md", None, "sdk/CHANGELOG.md"),
    ("sandbox/qonet_sandbox.py", None, "sdk/sandbox/qonet_sandbox.py"),
    ("samples/CMakeLists.txt", None, "sdk/samples/CMakeLists.txt"),
    ("samples/studio_game.c", None, "sdk/samples/studio_game.c"),
    ("samples/studio_game.cpp", None, "sdk/samples/studio_game.cpp"),
    ("bin/x64/qonet-check.exe", "x64", "sdk/check_tool/qonet-check.exe"),
    ("symbols/x64/qonet-check.exe.debug", "x64", "sdk/check_tool/qonet-check.exe.debug"),
    ("tools/qonet-desktop-client.exe", "x64", "sdk/desktop_client/qonet-desktop-client.exe"),
    ("symbols/x64/qonet-desktop-client.exe.debug", "x64", "sdk/desktop_client/qonet-desktop-client.exe.debug"),
]
ARCHIVE_STAMP = "scripts/archive_commit.txt"
ZIP_EPOCH_MIN = 315532800  # 1980-01-01, the earliest time a zip entry holds


def kit_sources():
    """(kit path, build, relative path) of every file the kit takes."""
    return list(FILES)


def archive_commit():
    """(commit, time) that git archive wrote into ARCHIVE_STAMP, or None (a clone)."""
    text = (SOURCE / ARCHIVE_STAMP).read_text(encoding="ascii")
    filled = re.search(r"^([0-9a-f]{40}) ([0-9]+)$", text, re.M)
    return (filled.group(1), int(filled.group(2))) if filled else None


def clone_commit_time():
    """The time of the commit checked out in SOURCE, when SOURCE is a git clone's top."""
    try:
        top = subprocess.run(["git", "-C", str(SOURCE), "rev-parse", "--show-toplevel"], check=True,
                             capture_output=True, text=True).stdout.strip()
        if Path(top).resolve() != SOURCE:
            return None
        return int(subprocess.run(["git", "-C", str(SOURCE), "log", "-1", "--format=%ct"], check=True,
                                  capture_output=True, text=True).stdout.strip())
    except (subprocess.CalledProcessError, ValueError, FileNotFoundError):
        return None


def fixed_time():
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    archived = archive_commit()
    if archived:
        return archived[1]
    stamp = clone_commit_time()
    if stamp is None:
        sys.exit(f"{SOURCE} is neither a git clone nor an unpacked git archive: set SOURCE_DATE_EPOCH")
    return stamp


def export_names(dll):
    """The names in the DLL's export table, in table order (read by pe_file.py, beside this script)."""
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    from pe_file import PeFile
    names = PeFile.open(dll).exports()
    if not names:
        sys.exit(f"{dll} has no export table")
    return names


def llvm_version():
    """The LLVM major version of the release this runs on (scripts/release.sh)."""
    return subprocess.run(["bash", str(SOURCE / "scripts" / "release.sh"), "llvm"], check=True,
                          stdout=subprocess.PIPE, text=True).stdout.strip()


def make_msvc_import_library(dll, target):
    """libQoNet.lib for MSVC-style linkers: a short import library written by
    llvm-dlltool from a .def listing the DLL's export table."""
    with tempfile.TemporaryDirectory() as work:
        definition = Path(work) / "libQoNet.def"
        definition.write_text("LIBRARY libQoNet.dll\nEXPORTS\n" +
                              "".join(f"  {name}\n" for name in export_names(dll)), encoding="ascii")
        dlltool = f"llvm-dlltool-{llvm_version()}"
        subprocess.run([dlltool, "-m", "i386:x86-64", "-d", str(definition), "-l", str(target)],
                       check=True)


def write_checksums(kit):
    lines = []
    for path in sorted(p for p in kit.rglob("*") if p.is_file()):
        relative = path.relative_to(kit).as_posix()
        lines.append(f"{hashlib.sha256(path.read_bytes()).hexdigest()}  {relative}\n")
    (kit / "SHA256SUMS").write_text("".join(lines), encoding="ascii")


def write_zip(kit, target, stamp):
    date_time = time.gmtime(max(stamp, ZIP_EPOCH_MIN))[:6]
    entries = sorted(p for p in kit.rglob("*") if p.is_file())
    temporary = target.with_name(target.name + ".part")
    with zipfile.ZipFile(temporary, "w") as archive:
        for path in entries:
            info = zipfile.ZipInfo(f"{kit.name}/{path.relative_to(kit).as_posix()}", date_time)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so the permission bits below are read
            info.external_attr = 0o644 << 16
            archive.writestr(info, path.read_bytes(), compresslevel=9)
    temporary.replace(target)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--x64", required=True, type=Path)
    ap.add_argument("--x86", required=True, type=Path)
    ap.add_argument("--version", required=True)
    ap.add_argument("--out", required=True, type=Path)
    ap.add_argument("--zip", action="store_true", help="also write QoNet-SDK-<version>.zip beside the folder")
    args = ap.parse_args()

    stamp = fixed_time()
    builds = {"x64": args.x64, "x86": args.x86, None: SOURCE}
    kit = args.out / f"QoNet-SDK-{args.version}"
    if kit.exists():
        shutil.rmtree(kit)
    for kit_path, build, relative in kit_sources():
        source = builds[build] / relative
        if not source.is_file():
            sys.exit(f"{source} is missing: build first (scripts/build.sh)")
        (kit / kit_path).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(source, kit / kit_path)
    make_msvc_import_library(kit / "bin/x64/libQoNet.dll", kit / "lib/x64/libQoNet.lib")
    write_licenses(kit, args.x64)
    write_checksums(kit)

    for path in sorted(kit.rglob("*"), reverse=True):
        os.utime(path, (stamp, stamp))
    os.utime(kit, (stamp, stamp))
    if args.zip:
        write_zip(kit, args.out / f"{kit.name}.zip", stamp)
    print(kit)
    return 0


if __name__ == "__main__":
    sys.exit(main())
