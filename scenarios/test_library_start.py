"""The library loads into a game process and keeps its debug log as configured."""
import re
from pathlib import Path

from conftest import BUILD, run_windows, winpath


def built_cjson_version():
    """The version of the cJSON source the build compiled in (from its dependency cache)."""
    cache = (BUILD / "CMakeCache.txt").read_text()
    deps = next(l.split("=", 1)[1] for l in cache.splitlines() if l.startswith("QONET_DEPS_CACHE:"))
    header = (Path(deps) / "src" / "cjson" / "cJSON.h").read_text(encoding="utf-8")
    return ".".join(re.search(rf"^#define CJSON_VERSION_{part} (\d+)$", header, re.M).group(1)
                    for part in ("MAJOR", "MINOR", "PATCH"))


def test_library_loads_and_exports_cjson(game):
    answers, proc = game.run(["cJSON_Version"])
    assert proc.returncode == 0, proc.stderr
    assert answers[0] == {"call": "cJSON_Version", "result": built_cjson_version()}
    assert not game.log_path.exists()  # no configuration file: logging stays off
