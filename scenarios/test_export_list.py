"""The export list's check (cmake/export_list.py) goes by what the compiler
sees: an entry after a comment on its line counts, and an export that a
family file only declares, or defines under `#if 0` or in a comment, or that
another family's file defines, stops the build; so does a name listed twice,
which GNU ld would take silently."""
import subprocess
import sys

import pytest

from conftest import SOURCE

# The 64-bit build's compiler and nm (cmake/toolchain-x86_64-w64-mingw32.cmake).
CXX, NM = "x86_64-w64-mingw32-g++-posix", "x86_64-w64-mingw32-nm"

LIST = """#define QONET_EXPORT_LIST(QONET_EXPORT, QONET_EXPORT_ALIAS) \\
  QONET_EXPORT(QO_INIT, init) \\
  /* the pay family */ QONET_EXPORT(QO_PAY, pay) \\
  QONET_EXPORT_ALIAS(QO_PAY_TOO, QO_PAY)
"""
API = '#define QONET_API extern "C"\n'
FAMILIES = {
    "init": API + "QONET_API void QO_INIT() {}\n",
    "pay": API + "QONET_API void QO_PAY() {}\n",
}
DEF = "LIBRARY libQoNet.dll\nEXPORTS\n  QO_INIT\n  QO_PAY\n  QO_PAY_TOO=QO_PAY\n"


@pytest.fixture(scope="module")
def compiled(tmp_path_factory):
    """compiled(source): the object of a family file's source, each source compiled once."""
    folder, objects = tmp_path_factory.mktemp("objects"), {}

    def compile_once(source):
        if source not in objects:
            path = folder / f"{len(objects)}.cpp"
            path.write_text(source)
            subprocess.run([CXX, "-c", path, "-o", path.with_suffix(".obj")], check=True)
            objects[source] = path.with_suffix(".obj")
        return objects[source]
    return compile_once


@pytest.fixture
def run_check(tmp_path, compiled):
    def run(export_list, families):
        (tmp_path / "export_list.h").write_text(export_list)
        (tmp_path / "cjson.txt").write_text("# cJSON's\ncJSON_Parse\n")
        objects = [tmp_path / f"{family}_exports.cpp.obj" for family in families]
        for obj, source in zip(objects, families.values()):
            obj.symlink_to(compiled(source))
        return subprocess.run([sys.executable, SOURCE / "cmake/export_list.py", CXX, NM, tmp_path / "export_list.h",
                               tmp_path / "cjson.txt", tmp_path / "out.def", tmp_path / "expected.txt", *objects],
                              capture_output=True, text=True)
    return run


def test_a_sound_list_gives_the_def_file_and_the_table_even_after_a_comment(tmp_path, run_check):
    proc = run_check(LIST, FAMILIES)
    assert proc.returncode == 0, proc.stderr
    assert (tmp_path / "out.def").read_text() == DEF
    assert (tmp_path / "expected.txt").read_text().splitlines()[1:] == ["QO_INIT", "QO_PAY", "QO_PAY_TOO",
                                                                       "cJSON_Parse"]


def pay_file(source):
    return {**FAMILIES, "pay": source}


@pytest.mark.parametrize("export_list, families, error", [
    (LIST, pay_file(API + "QONET_API void QO_PAY();\nvoid Use() { QO_PAY(); }\n"),
     "QO_PAY is not defined in pay_exports.cpp, the file of its family"),
    (LIST, pay_file(API + "#if 0\nQONET_API void QO_PAY() {}\n#endif\n"),
     "QO_PAY is not defined in pay_exports.cpp, the file of its family"),
    (LIST, pay_file(API + "/*\nQONET_API void QO_PAY() {}\n*/\n"),
     "QO_PAY is not defined in pay_exports.cpp, the file of its family"),
    (LIST, {"init": FAMILIES["init"] + "QONET_API void QO_PAY() {}\n", "pay": API},
     "QO_PAY is defined in init_exports.cpp, not in pay_exports.cpp, the file of its family"),
    (LIST, pay_file(API + "QONET_API int QO_PAY = 0;\n"),
     "QO_PAY is not defined in pay_exports.cpp, the file of its family"),
    (LIST.replace("QO_INIT, init", "QO_PAY, pay"), FAMILIES, "QO_PAY is listed twice"),
    (LIST.replace("QO_PAY_TOO, QO_PAY)", "QO_PAY_TOO, QO_PAY) \\\n  QONET_EXPORT_ALIAS(QO_PAY_TOO, QO_INIT)"),
     FAMILIES, "QO_PAY_TOO is listed twice"),
    (LIST.replace("QO_PAY_TOO, QO_PAY", "QO_PAY_TOO, QO_REFUND"), FAMILIES,
     "the alias QO_PAY_TOO names QO_REFUND, which is no listed export"),
    (LIST.replace("QONET_EXPORT(QO_INIT, init)", "QONET_EXPORT(QO_INIT, init) QO_LOGIN"), FAMILIES,
     "holds something that is not an entry: QO_LOGIN"),
    ("#define QONET_EXPORT_LIST(QONET_EXPORT, QONET_EXPORT_ALIAS)\n", FAMILIES, "lists no export"),
], ids=["declared only", "under #if 0", "in a comment", "defined in another family's file", "data, not code",
        "listed twice", "an alias listed twice", "an alias of no listed export", "not an entry", "no entry"])
def test_a_list_the_compiler_would_not_back_is_refused_by_name(tmp_path, run_check, export_list, families, error):
    proc = run_check(export_list, families)
    assert proc.returncode == 1
    assert error in proc.stderr, proc.stderr
    assert not (tmp_path / "out.def").exists()
