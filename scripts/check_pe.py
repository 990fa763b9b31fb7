#!/usr/bin/python3
"""Checks a Windows binary: its format, 4096-byte file alignment, that it imports
only Windows system DLLs and, optionally, that its import and export tables are
exactly given lists, that it ships without debug data (kept in the file its
debug link names, beside it) and that its version resource carries a version.

    check_pe.py --format pei-x86-64 [--exports F] [--imports F] [--shipped] [--version X.Y.Z] BINARY
    check_pe.py --alignment-only FOLDER...   every .exe and .dll below the folders
"""
import argparse
import binascii
import os
import re
import struct
import subprocess
import sys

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


def objdump(*args):
    return subprocess.run(["x86_64-w64-mingw32-objdump", *args], check=True,
                          capture_output=True, text=True, errors="replace").stdout


def read_pe(path):
    out = objdump("-p", "-h", path)
    fmt = re.search(r"file format (\S+)", out).group(1)
    imports = sorted({m.lower() for m in re.findall(r"^\s*DLL Name: (\S+)", out, re.M)})
    exports = []
    section = re.search(r"\[Ordinal/Name Pointer\] Table\n(.*?)(?:\n\n|\Z)", out, re.S)
    if section:
        exports = [line.split()[-1] for line in section.group(1).splitlines() if line.strip()]
    file_alignment = int(re.search(r"^FileAlignment\s+([0-9a-fA-F]+)", out, re.M).group(1), 16)
    section_alignment = int(re.search(r"^SectionAlignment\s+([0-9a-fA-F]+)", out, re.M).group(1), 16)
    sections = re.findall(r"^\s*\d+ (\S+)\s+[0-9a-f]+\s+[0-9a-f]+", out, re.M)
    return {"format": fmt, "imports": imports, "exports": exports, "file_alignment": file_alignment,
            "section_alignment": section_alignment, "sections": sections}


def alignment_errors(pe):
    errors = []
    if pe["file_alignment"] != PAGE:
        errors.append(f"file alignment {pe['file_alignment']:#x}, expected {PAGE:#x}")
    if pe["section_alignment"] != PAGE:
        errors.append(f"section alignment {pe['section_alignment']:#x}, expected {PAGE:#x}")
    return errors


def debug_link(path):
    """(file name, CRC-32) of the .gnu_debuglink section."""
    out = objdump("-s", "-j", ".gnu_debuglink", path)
    data = bytearray()
    for line in out.splitlines():
        m = re.match(r"^ [0-9a-f]+ ((?:[0-9a-f]{1,8} ?){1,4})", line)
        if m:
            data += bytes.fromhex(m.group(1).replace(" ", ""))
    name = bytes(data[:data.index(0)]).decode()
    crc_at = (len(name) + 4) // 4 * 4
    return name, int.from_bytes(data[crc_at:crc_at + 4], "little")


def shipped_errors(path, pe):
    errors = []
    debug = [s for s in pe["sections"] if s.startswith(".debug") or s.startswith(".zdebug")]
    if debug:
        errors.append("debug sections in a shipped binary: " + ", ".join(debug))
    if "SYMBOL TABLE:\nno symbols" not in objdump("-t", path):
        errors.append("a symbol table in a shipped binary")
    if ".gnu_debuglink" not in pe["sections"]:
        return errors + ["no debug link"]
    name, crc = debug_link(path)
    debug_file = os.path.join(os.path.dirname(path), name)
    if not os.path.isfile(debug_file):
        return errors + [f"the debug link names {name}, which is not beside the binary"]
    with open(debug_file, "rb") as f:
        if binascii.crc32(f.read()) != crc:
            errors.append(f"{name} does not match the debug link's checksum")
    if not any(s.startswith(".debug") for s in read_pe(debug_file)["sections"]):
        errors.append(f"{name} holds no debug sections")
    return errors


def version_errors(path, version):
    """The version resource: fixed file and product versions X.Y.Z.0, and the
    texts FileVersion and ProductVersion "X.Y.Z.0"."""
    with open(path, "rb") as f:
        data = f.read()
    root = data.find("VS_VERSION_INFO".encode("utf-16-le"))
    if root < 0:
        return ["no version resource"]
    fixed = data.find(struct.pack("<I", 0xFEEF04BD), root)
    if fixed < 0:
        return ["a version resource without its fixed file information"]
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, fixed + 8)
    want = [int(n) for n in version.split(".")] + [0]
    errors = []
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        got = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
        if got != want:
            errors.append(f"{what} version {'.'.join(map(str, got))}, expected {version}.0")
    text = f"{version}.0".encode("utf-16-le")
    for name in ("FileVersion", "ProductVersion"):
        at = data.find(name.encode("utf-16-le") + b"\0\0", fixed)
        # The value follows its name, after padding to four bytes.
        if at < 0 or data.find(text, at, at + 64) < 0:
            errors.append(f"no {name} text {version}.0")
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
                errors = alignment_errors(read_pe(path))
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
    pe = read_pe(path)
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
