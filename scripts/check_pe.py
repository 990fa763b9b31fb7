#!/usr/bin/python3
"""Checks a Windows binary: its format, that it imports only Windows system DLLs
and, optionally, that its import or export table is exactly a given list of names."""
import argparse
import re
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


def objdump(path):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], check=True,
                         capture_output=True, text=True, errors="replace").stdout
    fmt = re.search(r"file format (\S+)", out).group(1)
    imports = sorted({m.lower() for m in re.findall(r"^\s*DLL Name: (\S+)", out, re.M)})
    exports = []
    section = re.search(r"\[Ordinal/Name Pointer\] Table\n(.*?)(?:\n\n|\Z)", out, re.S)
    if section:
        exports = [line.split()[-1] for line in section.group(1).splitlines() if line.strip()]
    return fmt, imports, exports


def read_list(path):
    with open(path, encoding="utf-8") as f:
        return {l.strip() for l in f if l.strip() and not l.startswith("#")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--format", required=True)
    ap.add_argument("--exports", help="file with the exact export names, one a line")
    ap.add_argument("--imports", help="file with the exact imported DLL names, one a line (any case)")
    ap.add_argument("binary")
    args = ap.parse_args()

    fmt, imports, exports = objdump(args.binary)
    errors = []
    if fmt != args.format:
        errors.append(f"format {fmt}, expected {args.format}")
    foreign = [d for d in imports if d not in SYSTEM_DLLS]
    if foreign:
        errors.append("imports non-system DLLs: " + ", ".join(foreign))
    if args.imports:
        want = {name.lower() for name in read_list(args.imports)}
        if want - set(imports):
            errors.append("missing imports: " + ", ".join(sorted(want - set(imports))))
        if set(imports) - want:
            errors.append("unexpected imports: " + ", ".join(sorted(set(imports) - want)))
    if args.exports:
        want = read_list(args.exports)
        got = set(exports)
        if len(got) != len(exports):
            errors.append("duplicate export names")
        if want - got:
            errors.append("missing exports: " + ", ".join(sorted(want - got)))
        if got - want:
            errors.append("unexpected exports: " + ", ".join(sorted(got - want)))
    print(f"{args.binary}: {fmt}; imports {', '.join(imports)}; {len(exports)} exports")
    for e in errors:
        print("FAIL:", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
