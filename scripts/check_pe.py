#!/usr/bin/python3
"""Checks a Windows binary: its format, 4096-byte file alignment, that it imports
only Windows system DLLs and, optionally, that its import and export tables are
exactly given lists, that it ships without debug data (kept in the file its
debug link names, beside it) and that its version resource carries a version.
The file is read with pe_file.py, beside this script.

    check_pe.py --format pei-x86-64 [--exports F] [--imports F] [--shipped] [--version X.Y.Z] BINARY
    check_pe.py --alignment-only FOLDER...   every .exe and .dll below the folders
"""
import argparse
import binascii
import os
import re
import sys

from pe_file import PeError, PeFile

SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "gdi32.dll",
    "gdiplus.dll", "imm32.dll", "iphlpapi.dll", "kernel32.dll", "msvcrt.dll", "normaliz.dll",
    "ntdll.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "secur32.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll",
    "winhttp.dll", "wininet.dll", "winmm.dll", "wldap32.dll", "ws2_32.dll", "wtsapi32.dll",
    "dwmapi.dll", "urlmon.dll", "windowscodecs.dll", "msimg32.dll",
}
# The loader maps a file straight into memory only when its sections sit at page offsets.
PAGE = 4096


def read_pe(path):
    pe = PeFile.open(path)
    return {"format": pe.format, "imports": sorted({name.lower() for name in pe.imports()}),
            "exports": pe.exports(), "file_alignment": pe.file_alignment,
            "section_alignment": pe.section_alignment, "sections": [s.name for s in pe.sections],
            "symbols": pe.symbol_count, "file": pe}


def alignment_errors(pe):
    errors = []
    if pe["file_alignment"] != PAGE:
        errors.append(f"file alignment {pe['file_alignment']:#x}, expected {PAGE:#x}")
    if pe["section_alignment"] != PAGE:
        errors.append(f"section alignment {pe['section_alignment']:#x}, expected {PAGE:#x}")
    return errors


def debug_link(pe):
    """(file name, CRC-32) of the .gnu_debuglink section: the name, its NUL
    padded to four bytes, then the checksum."""
    data = pe.section_data(".gnu_debuglink")
    end = data.find(b"\0")
    crc_at = (end + 4) // 4 * 4
    if end < 0 or len(data) < crc_at + 4:
        raise PeError("a damaged debug link")
    return data[:end].decode(), int.from_bytes(data[crc_at:crc_at + 4], "little")


def shipped_errors(path, pe):
    errors = []
    debug = [s for s in pe["sections"] if s.startswith(".debug") or s.startswith(".zdebug")]
    if debug:
        errors.append("debug sections in a shipped binary: " + ", ".join(debug))
    if pe["symbols"]:
        errors.append("a symbol table in a shipped binary")
    if ".gnu_debuglink" not in pe["sections"]:
        return errors + ["no debug link"]
    name, crc = debug_link(pe["file"])
    debug_file = os.path.join(os.path.dirname(path), name)
    if not os.path.isfile(debug_file):
        return errors + [f"the debug link names {name}, which is not beside the binary"]
    with open(debug_file, "rb") as f:
        if binascii.crc32(f.read()) != crc:
            errors.append(f"{name} does not match the debug link's checksum")
    if not any(s.name.startswith(".debug") for s in PeFile.open(debug_file).sections):
        errors.append(f"{name} holds no debug sections")
    return errors


def version_errors(path, version):
    """The version resource: fixed file and product versions X.Y.Z.0, and the
    texts FileVersion and ProductVersion exactly "X.Y.Z.0" in every string table."""
    if not re.fullmatch(r"\d+\.\d+\.\d+", version):
        return [f"{version!r} is not a version X.Y.Z"]
    want = f"{version}.0"
    try:
        info = PeFile.open(path).version_info()
    except PeError as e:
        return [f"an unreadable version resource: {e}"]
    if info is None:
        return ["no version resource"]
    errors = []
    for what, got in (("file", info.file_version), ("product", info.product_version)):
        if ".".join(map(str, got)) != want:
            errors.append(f"{what} version {'.'.join(map(str, got))}, expected {want}")
    for name in ("FileVersion", "ProductVersion"):
        texts = [text for key, text in info.strings if key == name]
        if not texts:
            errors.append(f"no {name} text")
        for text in texts:
            if text != want:
                errors.append(f"{name} text {text!r}, expected {want!r}")
    return errors


def exact_list_errors(what, list_file, got_list):
    with open(list_file, encoding="utf-8") as f:
        want = {l.strip().lower() if what == "imports" else l.strip()
                for l in f if l.strip() and not l.startswith("#")}
    got = set(got_list)
    errors = []
    if len(got) != len(got_list):
        errors.append(f"duplicate {what}")
    if want - got:
        errors.append(f"missing {what}: " + ", ".join(sorted(want - got)))
    if got - want:
        errors.append(f"unexpected {what}: " + ", ".join(sorted(got - want)))
    return errors


def check_folders(folders):
    checked, failed = 0, 0
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            # The studio games are built as a studio builds them, without page alignment.
            dirs[:] = [d for d in dirs if d not in ("CMakeFiles", "wineprefix", "studio_games")]
            for name in sorted(files):
                if not name.lower().endswith((".exe", ".dll")):
                    continue
                path = os.path.join(root, name)
                try:
                    errors = alignment_errors(read_pe(path))
                except PeError as e:
                    errors = [str(e)]
                checked += 1
                failed += bool(errors)
                for e in errors:
                    print(f"FAIL: {path}: {e}")
    print(f"{checked} binaries checked, {failed} not page-aligned")
    return 1 if failed or not checked else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--format")
    ap.add_argument("--exports", help="file with the exact export names, one a line")
    ap.add_argument("--imports", help="file with the exact imported DLL names, one a line")
    ap.add_argument("--shipped", action="store_true", help="no debug sections or symbols; a matching debug link")
    ap.add_argument("--version", help="X.Y.Z that the version resource must carry")
    ap.add_argument("--alignment-only", action="store_true", help="the arguments are folders")
    ap.add_argument("paths", nargs="+")
    args = ap.parse_args()
    if args.alignment_only:
        return check_folders(args.paths)
    if len(args.paths) != 1 or not args.format:
        ap.error("one binary and --format")

    path = args.paths[0]
    try:
        pe = read_pe(path)
    except (OSError, PeError) as e:
        print(f"FAIL: {path}: {e}")
        return 1
    errors = []
    if pe["format"] != args.format:
        errors.append(f"format {pe['format']}, expected {args.format}")
    errors += alignment_errors(pe)
    foreign = [d for d in pe["imports"] if d not in SYSTEM_DLLS]
    if foreign:
        errors.append("imports non-system DLLs: " + ", ".join(foreign))
    if args.imports:
        errors += exact_list_errors("imports", args.imports, pe["imports"])
    if args.exports:
        errors += exact_list_errors("exports", args.exports, pe["exports"])
    if args.shipped:
        errors += shipped_errors(path, pe)
    if args.version:
        errors += version_errors(path, args.version)
    print(f"{path}: {pe['format']}; file alignment {pe['file_alignment']:#x}; imports {', '.join(pe['imports'])}; "
          f"{len(pe['exports'])} exports")
    for e in errors:
        print("FAIL:", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
