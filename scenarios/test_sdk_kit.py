"""The SDK kit a studio receives (scripts/make_kit.py, zipped by
scripts/package.sh): its files, that its binaries are the files the tests
run, byte-identical zips (also from a source archive of the commit), a
packaging that refuses uncommitted changes, an MSVC-style import library for
every export, one version everywhere, and a configuration template that names
every key the library reads with comments on lines of their own, which the
README shows as it is."""
import contextlib
import hashlib
import os
import re
import resource
import struct
import subprocess
import sys
import time
import zipfile
from pathlib import Path

import pytest

from conftest import BUILD, SOURCE
from kit_files import KIT, VERSION

sys.path.insert(0, str(SOURCE / "scripts"))
import check_pe  # noqa: E402
from make_kit import kit_sources, llvm_version  # noqa: E402

LLVM = llvm_version()

X86 = BUILD.parent / "x86"
KIT_FILES = {
    "include/qonet.h", "bin/x64/libQoNet.dll", "bin/x64/TolvaPay.dll", "bin/x86/mirn_main.exe",
    "lib/x64/libQoNet.lib", "lib/x64/libQoNet.dll.a", "symbols/x64/libQoNet.dll.debug",
    "symbols/x64/TolvaPay.dll.debug", "symbols/x86/mirn_main.exe.debug", "config/QOSdk_config.ini", "SDK.md",
    "CHANGELOG.md", "sandbox/qonet_sandbox.py", "samples/CMakeLists.txt", "samples/studio_game.c",
    "samples/studio_game.cpp", "bin/x64/qonet-check.exe", "symbols/x64/qonet-check.exe.debug",
    "tools/qonet-desktop-client.exe", "symbols/x64/qonet-desktop-client.exe.debug", "SHA256SUMS",
    "licenses/README.md", "licenses/curl.txt", "licenses/zlib.txt", "licenses/cjson.txt", "licenses/jsoncpp.txt",
    "licenses/tinyxml.txt", "licenses/mingw-w64.txt", "licenses/gcc-runtime.txt",
}
# The kit's binaries and their symbols, and the build files the tests run.
TESTED = {
    "bin/x64/libQoNet.dll": BUILD / "sdk/libQoNet.dll",
    "bin/x64/TolvaPay.dll": BUILD / "popup/TolvaPay.dll",
    "bin/x86/mirn_main.exe": X86 / "GameLoader/mirn_main.exe",
    "bin/x64/qonet-check.exe": BUILD / "sdk/check_tool/qonet-check.exe",
}
TESTED.update({path.replace("bin/", "symbols/") + ".debug": Path(f"{file}.debug") for path, file in TESTED.items()})
TESTED["tools/qonet-desktop-client.exe"] = BUILD / "sdk/desktop_client/qonet-desktop-client.exe"
TESTED["symbols/x64/qonet-desktop-client.exe.debug"] = BUILD / "sdk/desktop_client/qonet-desktop-client.exe.debug"


def make_kit(out, env=None):
    subprocess.run([sys.executable, SOURCE / "scripts" / "make_kit.py", "--x64", BUILD, "--x86", X86,
                    "--version", VERSION, "--out", out, "--zip"], check=True, capture_output=True, env=env)
    return out / f"QoNet-SDK-{VERSION}.zip"


def git(*args, env=None):
    return subprocess.run(["git", "-C", SOURCE, *args], check=True, capture_output=True, text=True,
                          env=env).stdout.strip()


def package(root, build, timeout=60, source_date_epoch=None):
    """Runs root's scripts/package.sh with its build folders under `build`.
    Its two builds run side by side with half the cores each: with ninja's
    default of more jobs than cores each, they starved the test entries that
    run meanwhile, and at a lower priority they were starved themselves."""
    env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    if source_date_epoch is not None:
        env["SOURCE_DATE_EPOCH"] = str(source_date_epoch)
    env["QONET_BUILD_DIR"] = str(build)
    env["CMAKE_BUILD_PARALLEL_LEVEL"] = str(max(1, len(os.sched_getaffinity(0)) // 2))
    return subprocess.run([root / "scripts/package.sh"], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=timeout)


@contextlib.contextmanager
def phase_cost(name):
    """Adds a row to CI's cost table (scripts/cost.sh) when one is kept: wall
    and processor seconds of the processes started meanwhile. It is part of
    the tests' row, so its name says so and the table does not add it again."""
    cost_file = os.environ.get("QONET_COST_FILE")
    started, before = time.monotonic(), resource.getrusage(resource.RUSAGE_CHILDREN)
    yield
    if cost_file:
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)
        with open(cost_file, "a") as table:
            table.write(f"{name}\t{time.monotonic() - started:.0f}\t{cpu:.0f}\n")


def unpack_source_archive_of_the_tree(target):
    """Unpacks into target the `git archive` of a commit of the tree as it
    stands (HEAD with any uncommitted change, dated as HEAD), so the archive
    holds the sources this build was made from. The commit's objects go to a
    folder of their own: the clone is left as it was. Returns the commit."""
    work = target.parent / "archive-git"
    objects = (SOURCE / git("rev-parse", "--git-common-dir")).resolve() / "objects"
    (work / "objects").mkdir(parents=True)
    date = git("log", "-1", "--format=%cI")
    env = dict(os.environ, GIT_INDEX_FILE=str(work / "index"), GIT_OBJECT_DIRECTORY=str(work / "objects"),
               GIT_ALTERNATE_OBJECT_DIRECTORIES=str(objects), GIT_AUTHOR_NAME="kit test",
               GIT_AUTHOR_EMAIL="kit@test.invalid", GIT_COMMITTER_NAME="kit test",
               GIT_COMMITTER_EMAIL="kit@test.invalid", GIT_AUTHOR_DATE=date, GIT_COMMITTER_DATE=date)
    git("read-tree", "HEAD", env=env)
    git("add", "--all", env=env)
    commit = git("commit-tree", git("write-tree", env=env), "-p", "HEAD", "-m", "the tree as built", env=env)
    archive = subprocess.run(["git", "-C", SOURCE, "archive", "--format=tar", commit], check=True,
                             capture_output=True, env=env).stdout
    target.mkdir()
    subprocess.run(["tar", "-x", "-C", target], input=archive, check=True)
    return commit


def kit_build_folder(folder, tested, build_step):
    """A build folder for package.sh that holds the kit's files of the tested
    build `tested` (links) and whose shipped_binaries target runs the shell
    command build_step: packaging costs no build."""
    architecture = "x64" if tested == BUILD else "x86"
    for _, build, relative in kit_sources():
        if build == architecture:
            (folder / relative).parent.mkdir(parents=True, exist_ok=True)
            (folder / relative).symlink_to(tested / relative)
    deps_cache = re.search(r"^QONET_DEPS_CACHE:.*$", (tested / "CMakeCache.txt").read_text(), re.M).group(0)
    (folder / "CMakeCache.txt").write_text("CMAKE_GENERATOR:INTERNAL=Ninja\nCMAKE_PROJECT_NAME:STATIC=QoNet\n"
                                           f"CMAKE_MAKE_PROGRAM:FILEPATH=/usr/bin/ninja\n{deps_cache}\n")
    (folder / "build.ninja").write_text(f"rule step\n  command = {build_step}\nbuild shipped_binaries: step\n")


def zip_time(stamp):
    """The date_time a zip entry holds for a time: its seconds count in twos."""
    year, month, day, hour, minute, second = time.gmtime(stamp)[:6]
    return (year, month, day, hour, minute, second - second % 2)


def differing_entries(first, second):
    with zipfile.ZipFile(first) as a, zipfile.ZipFile(second) as b:
        names = sorted(set(a.namelist()) | set(b.namelist()))
        return [n for n in names if n not in a.namelist() or n not in b.namelist()
                or a.read(n) != b.read(n) or a.getinfo(n).date_time != b.getinfo(n).date_time]


def test_the_kit_holds_its_files_and_their_checksums():
    assert {p.relative_to(KIT).as_posix() for p in KIT.rglob("*") if p.is_file()} == KIT_FILES
    sums = (KIT / "SHA256SUMS").read_text().splitlines()
    assert [line.split("  ", 1)[1] for line in sums] == sorted(KIT_FILES - {"SHA256SUMS"})
    for line in sums:
        digest, name = line.split("  ", 1)
        assert hashlib.sha256((KIT / name).read_bytes()).hexdigest() == digest, name


# The start of a symbol that shows a component's code in a binary (leading
# underscores aside), and words only its licence file holds.
COMPONENTS = {
    "libcurl": ("curl_easy_perform", "Daniel Stenberg"),
    "zlib": ("inflateEnd", "Jean-loup Gailly and Mark Adler"),
    "cJSON": ("cJSON_Parse", "Dave Gamble"),
    "JsonCpp": ("ZN4Json5Value", "Baptiste Lepilleur"),
    "TinyXML": ("ZN13TiXmlDocument", "Lee Thomason"),
    "MinGW-w64 runtime": ("pei386_runtime_relocator", "mingw-w64-crt"),
    "winpthreads": ("pthread_mutex_lock", "mingw-w64-libraries/winpthreads"),
    "GCC runtime": ("cxa_begin_catch", "GCC RUNTIME LIBRARY EXCEPTION"),
}


def symbols(binary):
    """The names in the symbol table of a kit binary's .debug file."""
    nm = "x86_64-w64-mingw32-nm" if binary.startswith("bin/x64/") else "i686-w64-mingw32-nm"
    debug = KIT / f"{binary.replace('bin/', 'symbols/', 1)}.debug"
    out = subprocess.run([nm, "--defined-only", debug], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1].lstrip("_") for line in out.splitlines() if line.strip()}


def test_every_component_of_each_binary_has_its_licence_in_the_kit():
    readme = (KIT / "licenses/README.md").read_text(encoding="utf-8")
    listed = {binary: names.split(", ") for binary, names in re.findall(r"^\| `(bin/[^`]+)` \| (.+) \|$", readme, re.M)}
    notices = dict(re.findall(r"^\| ([^|]+?) \|(?: [^|]+ \|){2} `([\w.-]+)` \|$", readme, re.M))
    binaries = {p.relative_to(KIT).as_posix() for p in (KIT / "bin").rglob("*") if p.suffix in (".dll", ".exe")}
    assert set(listed) == binaries
    for binary in sorted(binaries):
        names = symbols(binary)
        held = {c for c, (mark, _) in COMPONENTS.items() if any(n.startswith(mark) for n in names)}
        assert sorted(listed[binary]) == sorted(held), binary
        for component in held:
            text = (KIT / "licenses" / notices[component]).read_text(encoding="utf-8")
            assert COMPONENTS[component][1] in text, (binary, component)


def test_the_kits_binaries_are_the_files_the_tests_run():
    for kit_path, tested in TESTED.items():
        if kit_path in KIT_FILES:
            assert (KIT / kit_path).read_bytes() == tested.read_bytes(), kit_path


def test_a_source_archive_of_the_commit_packages_to_the_same_zip(tmp_path):
    commit = unpack_source_archive_of_the_tree(tmp_path / "source")
    # Its build folder where the clone has its own (build/ in the tree): the
    # same paths relative to the tree, so the compiler cache serves the objects
    # of the tested build that come from the same bytes, and any file the
    # archive holds otherwise is compiled afresh and shows in the zip.
    build = tmp_path / "source" / "build"
    with phase_cost("within tests: the kit's archive build"):
        proc = package(tmp_path / "source", build, timeout=2400)
    assert proc.returncode == 0, proc.stderr[-3000:]
    assert f"==> kit: from a source archive of commit {commit[:12]}" in proc.stderr
    archived = tmp_path / "source" / "dist" / f"QoNet-SDK-{VERSION}.zip"
    cloned = make_kit(tmp_path / "clone")
    assert differing_entries(archived, cloned) == []
    assert archived.read_bytes() == cloned.read_bytes()
    with zipfile.ZipFile(archived) as archive:
        assert {info.date_time for info in archive.infolist()} == {zip_time(int(git("log", "-1", "--format=%ct")))}
    # Only what ships was built: no test program, fuzz target or googletest.
    built = [p.name for p in build.rglob("*") if p.is_file()]
    assert not [name for name in built if re.search(r"(_tests?|gtest|gmock|_fuzz)\w*\.(exe|a)$", name)]
    assert not (build / "fuzz").exists()


def committed_clone(clone):
    """A clone of the tree as it stands, made from its source archive."""
    unpack_source_archive_of_the_tree(clone)
    author = ["-c", "user.name=kit test", "-c", "user.email=kit@test.invalid"]
    for command in (["init", "-q"], ["add", "--all"], [*author, "commit", "-q", "-m", "the tree as built"]):
        subprocess.run(["git", "-C", clone, *command], check=True, capture_output=True)
    return clone


def test_uncommitted_changes_stop_the_packaging_which_names_them(tmp_path):
    clone = committed_clone(tmp_path / "clone")
    with open(clone / "sdk/SDK.md", "a", encoding="utf-8") as sdk_md:
        sdk_md.write("\nAn edit.\n")
    (clone / "sdk/notes").mkdir()
    (clone / "sdk/notes/new.txt").write_text("not added\n")
    (clone / "sdk/config/QOSdk_config.ini").unlink()
    (clone / "sdk/include/qonet.h").write_text("/* staged */\n")
    subprocess.run(["git", "-C", clone, "add", "sdk/include/qonet.h"], check=True)
    proc = package(clone, tmp_path / "build")
    assert proc.returncode == 1, proc.stderr
    assert "uncommitted changes" in proc.stderr
    for change in (" M sdk/SDK.md", "?? sdk/notes/new.txt", " D sdk/config/QOSdk_config.ini",
                   "M  sdk/include/qonet.h"):
        assert f"  {change}" in proc.stderr.splitlines(), (change, proc.stderr)
    assert not (tmp_path / "build").exists() and not (clone / "dist").exists()


def test_edits_hidden_from_git_status_stop_the_packaging_which_names_them(tmp_path):
    # git status shows neither file, however it was edited: a real key would ship.
    clone = committed_clone(tmp_path / "clone")
    template = clone / "sdk/config/QOSdk_config.ini"
    template.write_text(re.sub(r"^token_key=.*$", "token_key=9f2c51d0a7e4b3c8", template.read_text(), flags=re.M))
    with open(clone / "sdk/SDK.md", "a", encoding="utf-8") as sdk_md:
        sdk_md.write("\nAn edit.\n")
    for mark, path in (("--assume-unchanged", "sdk/config/QOSdk_config.ini"), ("--skip-worktree", "sdk/SDK.md")):
        subprocess.run(["git", "-C", clone, "update-index", mark, path], check=True)
    assert git_status(clone) == ""
    proc = package(clone, tmp_path / "build")
    assert proc.returncode == 1, proc.stderr
    assert "assume-unchanged or skip-worktree" in proc.stderr
    for listed in ("sdk/config/QOSdk_config.ini (assume-unchanged)", "sdk/SDK.md (skip-worktree)"):
        assert f"  {listed}" in proc.stderr.splitlines(), (listed, proc.stderr)
    assert not (tmp_path / "build").exists() and not (clone / "dist").exists()


def short_imports(library):
    """(machine, dll, symbol, kind) of each short import in an import library:
    the 20-byte header (signatures 0 and 0xFFFF, version 0, machine, time,
    size, hint, kind) and then the symbol and the dll, each ended by NUL.
    Read here, not from a tool's text, which differs between LLVM versions."""
    data = library.read_bytes()
    found = []
    for header in re.finditer(rb"\x00\x00\xff\xff\x00\x00", data):
        _, _, _, machine, _, size, _, kind = struct.unpack_from("<HHHHIIHH", data, header.start())
        symbol, dll = data[header.start() + 20:header.start() + 20 + size].split(b"\x00")[:2]
        found.append((machine, dll.decode("ascii"), symbol.decode("ascii"), kind))
    return found


def test_the_msvc_import_library_is_a_short_import_library_of_every_export():
    exports = check_pe.read_pe(str(KIT / "bin/x64/libQoNet.dll"))["exports"]
    imports = short_imports(KIT / "lib/x64/libQoNet.lib")
    # Each names the x64 machine and libQoNet.dll, and imports code by name
    # (kind: type 0, code; name type 1, the name as it stands).
    assert {(machine, dll, kind) for machine, dll, _, kind in imports} == {(0x8664, "libQoNet.dll", 1 << 2)}
    assert sorted(symbol for _, _, symbol, _ in imports) == sorted(exports)


# The file's entries take its cases by their order (conftest.py): the two
# packagings below stand where they share no entry with the source archive's case.
@pytest.fixture(scope="module")
def clean_clone(tmp_path_factory):
    return committed_clone(tmp_path_factory.mktemp("clean") / "clone")


def test_source_date_epoch_is_the_time_of_every_entry_of_the_packaged_zip(clean_clone, tmp_path):
    for architecture, tested in (("x64", BUILD), ("x86", X86)):
        kit_build_folder(tmp_path / "build" / architecture, tested, "true")
    for epoch in (1600000000, 1700000000):
        proc = package(clean_clone, tmp_path / "build", source_date_epoch=epoch)
        assert proc.returncode == 0, proc.stderr[-3000:]
        packaged = clean_clone / "dist" / f"QoNet-SDK-{VERSION}.zip"
        with zipfile.ZipFile(packaged) as archive:
            assert {info.date_time for info in archive.infolist()} == {zip_time(epoch)}, epoch


def test_a_failed_32_bit_build_stops_the_packaging_before_any_zip(clean_clone, tmp_path):
    # The 32-bit folder still holds the launcher of an earlier build: it must not ship.
    kit_build_folder(tmp_path / "build/x64", BUILD, "true")
    kit_build_folder(tmp_path / "build/x86", X86, "echo the 32-bit compiler failed; false")
    proc = package(clean_clone, tmp_path / "build")
    assert proc.returncode != 0, proc.stderr
    assert "the 32-bit compiler failed" in proc.stdout + proc.stderr
    assert "kit: assembling" not in proc.stderr
    assert not (clean_clone / "dist").exists()


def git_status(clone):
    return subprocess.run(["git", "-C", clone, "status", "--porcelain", "--untracked-files=all"], check=True,
                          capture_output=True, text=True).stdout


def test_one_version_in_the_header_the_kit_and_every_binary():
    assert f'#define QONET_VERSION "{VERSION}"' in (KIT / "include/qonet.h").read_text()
    assert re.search(rf"^project\(QoNet VERSION {re.escape(VERSION)} ", (SOURCE / "CMakeLists.txt").read_text(), re.M)
    for binary in ("bin/x64/libQoNet.dll", "bin/x64/TolvaPay.dll", "bin/x86/mirn_main.exe"):
        assert check_pe.version_errors(str(KIT / binary), VERSION) == [], binary


# What the library reads from QOSdk_config.ini, found in its sources.
def keys_the_library_reads():
    sources = "\n".join(p.read_text(encoding="utf-8") for p in (SOURCE / "sdk/src").rglob("*.cpp"))
    keys = {("setting", k) for k in re.findall(r'ReadSetting\(L"(\w+)"\)', sources)}
    keys |= set(re.findall(r'GetPrivateProfileIntW\(L"(\w+)", L"(\w+)"', sources))
    keys |= set(re.findall(r'ReadIniString\(L"(\w+)", L"(\w+)"', sources))
    keys |= set(re.findall(r'ReadConfigValue\(\w+, L"(\w+)", L"(\w+)"', sources))
    # The channel sections: their names from the channel table's rows, their keys from kChannelSectionKeys.
    headers = "\n".join(p.read_text(encoding="utf-8") for p in (SOURCE / "sdk/src").rglob("*.h"))
    channel_keys = re.search(r"kChannelSectionKeys\[\] = \{([^}]*)\}", headers).group(1)
    for section in re.findall(r'\.configSection = "(\w+)"', sources):
        keys |= {(section, k) for k in re.findall(r'"(\w+)"', channel_keys)}
    return keys


def template_entries(text):
    """(section, key, value, the line before) of every key line."""
    entries, section, previous = [], None, ""
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            section = stripped[1:-1]
        elif stripped and not stripped.startswith((";", "#")):
            key, value = stripped.split("=", 1)
            entries.append((section, key, value, previous))
        previous = stripped
    return entries


def test_the_template_names_every_key_the_library_reads_with_a_comment_line_each():
    text = (KIT / "config/QOSdk_config.ini").read_text(encoding="ascii")
    entries = template_entries(text)
    named = {(section, key) for section, key, _, _ in entries}
    # Feihuo's section name would select its channel for every game: SDK.md names it instead.
    wanted = {k for k in keys_the_library_reads() if k[0] != "feihuo_pc"}
    assert ("setting", "api_url") in wanted and ("tarno_pc", "game_name") in wanted
    assert wanted <= named, wanted - named
    for section, key, value, previous in entries:
        assert previous.startswith(";"), f"[{section}] {key} has no comment line above it"
        assert ";" not in value and "#" not in value, f"[{section}] {key}: a comment after the value"
    # Only the platform PC client's channel word: none that would pick another channel.
    for word in ("steam_pc", "[Steam]", "feihuo_pc"):
        assert word not in text
    sdk_md = (KIT / "SDK.md").read_text(encoding="utf-8")
    assert "`[feihuo_pc]`" in sdk_md and "`[Steam]`" in sdk_md


def test_the_zip_is_the_same_bytes_each_time(tmp_path):
    first = make_kit(tmp_path / "a").read_bytes()
    time.sleep(2.1)  # a zip entry's time has two-second steps
    second = make_kit(tmp_path / "b").read_bytes()
    assert first == second
    with zipfile.ZipFile(tmp_path / "a" / f"QoNet-SDK-{VERSION}.zip") as archive:
        names = archive.namelist()
        assert names == sorted(names)
        assert {n.split("/", 1)[1] for n in names} == KIT_FILES
        assert len({info.date_time for info in archive.infolist()}) == 1


def test_the_header_refuses_every_build_but_64_bit_windows(tmp_path):
    game = tmp_path / "game.c"
    game.write_text('#include "qonet.h"\nint main(void) { return 0; }\n')
    compilers = [(["x86_64-w64-mingw32-gcc"], True), ([f"clang-{LLVM}", "--target=x86_64-w64-mingw32"], True),
                 (["i686-w64-mingw32-gcc"], False), ([f"clang-{LLVM}", "--target=i686-w64-mingw32"], False),
                 ([f"clang-{LLVM}", "--target=aarch64-w64-mingw32"], False), ([f"clang-{LLVM}"], False)]
    for compiler, accepted in compilers:
        proc = subprocess.run([*compiler, "-std=c99", "-fsyntax-only", "-I", KIT / "include", game],
                              capture_output=True, text=True)
        assert (proc.returncode == 0) == accepted, (compiler, proc.stderr)
        if not accepted:
            assert "libQoNet.dll is a 64-bit Windows (x64) library" in proc.stderr, (compiler, proc.stderr)


def test_the_header_writes_the_calling_convention_and_a_pointer_type_for_every_export():
    header = (KIT / "include/qonet.h").read_text()
    assert "#define QONET_CALL __cdecl" in header
    assert re.search(r"typedef void\(QONET_CALL\* GameCallback\)", header)
    declared = re.findall(r"^QONET_API (.+?)\((.*?)\);", header, re.M | re.S)
    exports = check_pe.read_pe(str(KIT / "bin/x64/libQoNet.dll"))["exports"]
    names = []
    for head, _ in declared:
        assert "QONET_CALL " in head, head
        names.append(head.split("QONET_CALL ")[1])
    assert sorted(names) == sorted(e for e in exports if not e.startswith("cJSON_"))
    for name in names:
        assert re.search(rf"typedef .*\(QONET_CALL\* {name}_FN\)", header), name
