"""The kit's licences/ folder: the licence of every third-party component
built into the kit's binaries, as Debian's package of it states it (its
debian/copyright), and a README.md naming the components of each binary.

The texts come from the very sources the binaries were built from: the
libraries cross-built from Debian's source packages from the dependency
cache (the version each one's build stamp names), zlib and the compiler's
runtimes from the copyright files of the installed packages that provide
them. The same machine gives the same bytes, from a clone or a source archive."""
import re
import subprocess
from pathlib import Path

# name: (what it is, notice file, where its copyright comes from)
#   ("source", package, stamp): the cached source package <package>-<version>,
#       the version the build stamp <triplet>/<stamp> names (None: the src/<package> link)
#   ("installed", package): /usr/share/doc/<package>/copyright
COMPONENTS = {
    "libcurl": ("the HTTP client", "curl.txt", ("source", "curl", ".curl")),
    "zlib": ("decompression: HTTP answers, the skins' zip", "zlib.txt", ("installed", "libz-mingw-w64-dev")),
    "cJSON": ("the JSON parser of the exports' texts", "cjson.txt", ("source", "cjson", None)),
    "JsonCpp": ("the launcher's JSON reader and writer", "jsoncpp.txt", ("source", "libjsoncpp", ".jsoncpp")),
    "TinyXML": ("the skins' XML; the launcher's settings file", "tinyxml.txt", ("source", "tinyxml", ".tinyxml")),
    "MinGW-w64 runtime": ("the C run-time start-up code and its helpers", "mingw-w64.txt",
                          ("installed", "mingw-w64-common")),
    "winpthreads": ("the POSIX threads of MinGW-w64, under the C++ runtime's threads and locks", "mingw-w64.txt",
                    ("installed", "mingw-w64-common")),
    "GCC runtime": ("libgcc and libstdc++, under the GCC Runtime Library Exception", "gcc-runtime.txt",
                    ("installed", "gcc-mingw-w64-base")),
}
RUNTIME = ["MinGW-w64 runtime", "winpthreads", "GCC runtime"]
# The third-party code each binary is linked with (the link lines of sdk/, popup/, GameLoader/, sdk/check_tool/).
BINARIES = {
    "bin/x64/libQoNet.dll": ["libcurl", "zlib", "cJSON", *RUNTIME],
    "bin/x64/TolvaPay.dll": ["TinyXML", "zlib", *RUNTIME],
    "bin/x86/mirn_main.exe": ["JsonCpp", "TinyXML", "zlib", *RUNTIME],
    "bin/x64/qonet-check.exe": ["libcurl", "zlib", "cJSON", *RUNTIME],
}
TRIPLETS = {"bin/x64/": "x86_64-w64-mingw32", "bin/x86/": "i686-w64-mingw32"}


def deps_cache(build):
    """The dependency cache a build folder was configured with."""
    cache = (Path(build) / "CMakeCache.txt").read_text(encoding="utf-8")
    return Path(re.search(r"^QONET_DEPS_CACHE:\w+=(.*)$", cache, re.M).group(1))


def installed_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True, capture_output=True,
                          text=True).stdout


def copyright_of(origin, cache, triplet):
    """(Debian package and version, the path of its copyright file)."""
    if origin[0] == "installed":
        return (f"Debian package {origin[1]} {installed_version(origin[1])}",
                Path("/usr/share/doc") / origin[1] / "copyright")
    _, package, stamp = origin
    folder = cache / "src" / package
    if stamp:
        folder = cache / "src" / f"{package}-{(cache / triplet / stamp).read_text(encoding='ascii').strip()}"
    folder = folder.resolve()
    return f"Debian source package {folder.name.replace('-', ' ', 1)}", folder / "debian" / "copyright"


def write_licenses(kit, build):
    """Writes kit/licenses/ for the binaries the kit holds."""
    cache = deps_cache(build)
    folder = Path(kit) / "licenses"
    folder.mkdir(parents=True, exist_ok=True)
    binaries = {binary: names for binary, names in BINARIES.items() if (Path(kit) / binary).is_file()}
    origins = {}
    for binary, names in binaries.items():
        triplet = next(t for prefix, t in TRIPLETS.items() if binary.startswith(prefix))
        for name in names:
            origins.setdefault(name, copyright_of(COMPONENTS[name][2], cache, triplet))
    for name, (package, path) in origins.items():
        (folder / COMPONENTS[name][1]).write_bytes(path.read_bytes())
    lines = ["# Third-party notices\n\n",
             "The kit's binaries hold code of the components below. Each one's licence and copyright notices,\n",
             "as the Debian package it was built from states them, are in the file named beside it.\n\n",
             "| binary | components |\n|---|---|\n"]
    lines += [f"| `{binary}` | {', '.join(names)} |\n" for binary, names in binaries.items()]
    lines += ["\n| component | what it does there | built from | notice |\n|---|---|---|---|\n"]
    lines += [f"| {name} | {COMPONENTS[name][0]} | {origins[name][0]} | `{COMPONENTS[name][1]}` |\n"
              for name in COMPONENTS if name in origins]
    (folder / "README.md").write_text("".join(lines), encoding="utf-8")
