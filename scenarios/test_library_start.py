"""The library loads into a game process and keeps its debug log as configured."""
import re

from conftest import run_windows, winpath


def test_library_loads_and_exports_cjson(game):
    answers, proc = game.run(["cJSON_Version"])
    assert proc.returncode == 0, proc.stderr
    assert answers[0] == {"call": "cJSON_Version", "result": "1.7.15"}
    assert not game.log_path.exists()  # no configuration file: logging stays off
