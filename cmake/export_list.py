#!/usr/bin/python3
"""export_list.py LIST EXPORTS_FOLDER CJSON_LIST DEF_OUT EXPECTED_OUT

Reads libQoNet's export list (sdk/src/exports/export_list.h, one entry a line)
and writes the linker's .def file and the exact export table the PE check
expects (the listed names and aliases, then the cJSON names of CJSON_LIST).
Stops the build, naming the entry, when an entry cannot be read, a name comes
twice, an alias names no listed export, or an export is not defined in the
file of its family, EXPORTS_FOLDER/<family>_exports.cpp."""
import re
import sys
from pathlib import Path

ENTRY = re.compile(r"^\s*QONET_EXPORT\((\w+),\s*(\w+)\)\s*\\?\s*$")
ALIAS = re.compile(r"^\s*QONET_EXPORT_ALIAS\((\w+),\s*(\w+)\)\s*\\?\s*$")


def read_list(path):
    """[(name, family, None)] for exports and [(alias, None, target)] for aliases, in order."""
    entries, errors = [], []
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if "#define" in line or not re.match(r"^\s*QONET_EXPORT", line):
            continue
        if match := ENTRY.match(line):
            entries.append((match[1], match[2], None))
        elif match := ALIAS.match(line):
            entries.append((match[1], None, match[2]))
        else:
            errors.append(f"{path}:{number}: not one entry: {line.strip()}")
    return entries, errors


def definition_errors(entries, folder):
    errors = []
    for name, family, _ in entries:
        if family is None:
            continue
        source = Path(folder) / f"{family}_exports.cpp"
        text = source.read_text(encoding="utf-8") if source.is_file() else ""
        if not re.search(rf"^QONET_API\b[^;{{]*\b{name}\s*\(", text, re.M):
            errors.append(f"{name} is not defined in {source}, the file of its family")
    return errors


def main(list_file, folder, cjson_file, def_out, expected_out):
    entries, errors = read_list(list_file)
    names = [name for name, _, _ in entries]
    errors += [f"{name} is listed twice" for name in sorted({n for n in names if names.count(n) > 1})]
    exported = {name for name, family, _ in entries if family is not None}
    errors += [f"the alias {alias} names {target}, which is no listed export"
               for alias, _, target in entries if target is not None and target not in exported]
    errors += definition_errors(entries, folder)
    if not entries:
        errors.append(f"{list_file} lists no export")
    if errors:
        for error in errors:
            print(f"export list: {error}", file=sys.stderr)
        return 1

    lines = [name if target is None else f"{name}={target}" for name, _, target in entries]
    Path(def_out).write_text("LIBRARY libQoNet.dll\nEXPORTS\n" + "".join(f"  {l}\n" for l in lines), encoding="ascii")
    cjson = [l.strip() for l in Path(cjson_file).read_text(encoding="utf-8").splitlines()
             if l.strip() and not l.startswith("#")]
    Path(expected_out).write_text(f"# Made from {list_file} and {cjson_file}.\n" + "".join(f"{n}\n" for n in names + cjson),
                                  encoding="ascii")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
