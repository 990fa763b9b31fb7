"""The SDK kit as the build assembles it (build/x64/kit/QoNet-SDK-<version>/),
and its configuration template with values filled in as a studio fills them."""
import re

from conftest import BUILD, SOURCE

VERSION = re.search(r'^#define QONET_VERSION "([^"]+)"', (SOURCE / "sdk/include/qonet.h").read_text(),
                    re.M).group(1)
KIT = BUILD / "kit" / f"QoNet-SDK-{VERSION}"


def fill_template(text, values):
    """The template's text with the value of each (section, key) in values
    replaced; every other byte stays. Fails on a key the template lacks."""
    section, seen, lines = None, set(), []
    for line in text.splitlines(keepends=True):
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            section = stripped[1:-1]
        elif "=" in stripped and not stripped.startswith((";", "#")):
            key = stripped.split("=", 1)[0].strip()
            if (section, key) in values:
                ending = line[len(line.rstrip("\r\n")):]
                line = f"{key}={values[(section, key)]}{ending}"
                seen.add((section, key))
        lines.append(line)
    assert seen == set(values), f"not in the template: {set(values) - seen}"
    return "".join(lines)
