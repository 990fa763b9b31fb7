"""What the selected CTest entries need built, for scripts/test.sh.

Reads `ctest -N --show-only=json-v1` on stdin; argument: the build folder
(x64/, x86/, fuzz/ below it). Prints build.sh targets, one a line: NAME of the
64-bit build, x86:NAME of the 32-bit one, fuzz:NAME of the fuzz build, "all"
for a whole build. Nothing when no entry is selected.

  fuzz_<target>         the fuzz target
  scenario_...          the whole 64-bit build (its fixtures, libraries and
                        the SDK kit, which holds the 32-bit launcher); a
                        scenario of the 32-bit launcher the whole 32-bit build
  a program or file of a build (test programs, binary checks)
                        its target; a 32-bit test program also its 64-bit
                        twin, whose dependencies are the stand-ins both start
  anything else         both whole builds
"""
import json
import subprocess
import sys
from pathlib import Path


def ninja_targets(folder):
    """The target names of a configured build folder (empty when it is not configured)."""
    if not (folder / "build.ninja").exists():
        return set()
    out = subprocess.run(["ninja", "-C", str(folder), "-t", "targets", "all"], capture_output=True, text=True,
                         check=True).stdout
    return {line.split(":", 1)[0] for line in out.splitlines()}


def main():
    build = Path(sys.argv[1]).resolve()
    x64, x86 = build / "x64", build / "x86"
    known_x64 = ninja_targets(x64)
    tests = json.load(sys.stdin).get("tests", [])
    needs = []

    def need(*targets):
        for target in targets:
            if target not in needs:
                needs.append(target)

    for test in tests:
        name = test["name"]
        if name.startswith("fuzz_"):
            need("fuzz:" + name[len("fuzz_"):])
            continue
        if name.startswith("scenario_"):
            need("all", "x86:mirn_main")
            # The launcher's scenarios on the 32-bit build also start its other programs (the skin probe).
            if name.endswith("_x86") or "_x86_" in name:
                need("x86:all")
            continue
        found = False
        for arg in test.get("command", []):
            path = Path(arg)
            if not path.is_absolute():
                continue
            stem = path.name.split(".")[0]
            if path.is_relative_to(x64) and stem in known_x64:
                need(stem)
                found = True
            elif path.is_relative_to(x86) and stem in known_x64:
                need("x86:" + stem, stem)
                found = True
        if not found:
            need("all", "x86:all")
    # The whole 64-bit build includes the SDK kit, which holds the 32-bit launcher.
    if "all" in needs:
        need("x86:mirn_main")
    print("\n".join(needs))


if __name__ == "__main__":
    main()
