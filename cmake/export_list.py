#!/usr/bin/python3
"""export_list.py CXX NM LIST CJSON_LIST DEF_OUT EXPECTED_OUT FAMILY_OBJECT...

Reads libQoNet's export list (sdk/src/exports/export_list.h) and writes the
linker's .def file and the exact export table the PE check expects (the
listed names and aliases, then the cJSON names of CJSON_LIST).

Both checks read what the compiler sees, not the text: the list is expanded
by CXX's preprocessor (so a comment or a line break changes nothing), and
where an export is defined comes from the symbols NM finds in the compiled
family files, FAMILY_OBJECT... (<family>_exports.cpp.obj): an export only
declared, or defined under `#if 0` or in a comment, has no symbol there.
Stops the build, naming the entry, when the list holds anything but entries,
a name comes twice (GNU ld would take the second silently, and an alias named
twice would export its first target), an alias names no listed export, or an
export is not defined in the file of its family."""
import re
import subprocess
import sys
from pathlib import Path

# What each entry expands to here: words no C++ text holds, easy to find.
EXPANSION = """#include "{list}"
#define QONET_LIST_EXPORT_(name, family) qonet_list_export_ name family ;
#define QONET_LIST_ALIAS_(alias, name) qonet_list_alias_ alias name ;
QONET_EXPORT_LIST(QONET_LIST_EXPORT_, QONET_LIST_ALIAS_)
"""
EXPANDED = re.compile(r"\bqonet_list_(export|alias)_\s+(\w+)\s+(\w+)\s*;")
FAMILY_OBJECT = re.compile(r"^(\w+)_exports\.cpp\.o(bj)?$")


class ListError(Exception):
    pass


def read_list(cxx, path):
    """[(name, family, None)] for exports and [(alias, None, target)] for aliases, in order."""
    text = EXPANSION.format(list=Path(path).resolve())
    proc = subprocess.run([cxx, "-E", "-P", "-x", "c++", "-"], input=text, capture_output=True, text=True)
    if proc.returncode != 0:
        raise ListError(f"{path} does not expand: {proc.stderr.strip()}")
    entries = [(m[2], m[3], None) if m[1] == "export" else (m[2], None, m[3]) for m in EXPANDED.finditer(proc.stdout)]
    rest = EXPANDED.sub("", proc.stdout).strip()
    if rest:
        raise ListError(f"{path} holds something that is not an entry: {rest[:200]}")
    return entries


def definitions(nm, objects):
    """{export name: [families whose file defines it as code]}."""
    families = {}
    for obj in objects:
        match = FAMILY_OBJECT.match(Path(obj).name)
        if not match:
            raise ListError(f"{obj} is not the object of a family file (<family>_exports.cpp)")
        families[str(obj)] = match[1]
    proc = subprocess.run([nm, "--defined-only", "--extern-only", "--print-file-name", *families],
                          capture_output=True, text=True)
    if proc.returncode != 0:
        raise ListError(f"{nm} cannot read the family files' objects: {proc.stderr.strip()}")
    defined = {}
    for line in proc.stdout.splitlines():
        # "<object>:<value> <type> <name>"; only code counts, as every export is a function
        for obj, family in families.items():
            fields = line[len(obj) + 1:].split() if line.startswith(f"{obj}:") else []
            if len(fields) == 3 and fields[1] == "T":
                defined.setdefault(fields[2], []).append(family)
    return defined


def definition_errors(entries, defined):
    errors = []
    for name, family, _ in entries:
        if family is None or family in defined.get(name, []):
            continue
        where = f"{family}_exports.cpp, the file of its family"
        elsewhere = [f"{other}_exports.cpp" for other in defined.get(name, [])]
        errors.append(f"{name} is defined in {', '.join(elsewhere)}, not in {where}" if elsewhere
                      else f"{name} is not defined in {where}")
    return errors


def main(cxx, nm, list_file, cjson_file, def_out, expected_out, *objects):
    try:
        entries = read_list(cxx, list_file)
        defined = definitions(nm, objects)
    except ListError as error:
        print(f"export list: {error}", file=sys.stderr)
        return 1
    names = [name for name, _, _ in entries]
    errors = [f"{name} is listed twice" for name in sorted({n for n in names if names.count(n) > 1})]
    exported = {name for name, family, _ in entries if family is not None}
    errors += [f"the alias {alias} names {target}, which is no listed export"
               for alias, _, target in entries if target is not None and target not in exported]
    errors += definition_errors(entries, defined)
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
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
