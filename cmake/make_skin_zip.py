#!/usr/bin/python3
"""make_skin_zip.py OUTPUT FILE...: packs skin files (named relative to the
current folder, kept as the entry names) into OUTPUT. The zip depends on the
files' bytes alone: one fixed time and no owner, mode or extra field, so a
clone and an unpacked source archive of the same commit embed the same zip."""
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)  # the earliest time a zip entry holds


def main(output, *names):
    with zipfile.ZipFile(output, "w") as archive:
        for name in names:
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(name, "rb") as file:
                archive.writestr(info, file.read(), compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
