#!/usr/bin/python3
"""Prints the demo journey's hops as they happen: the demo game's calls and
answers (its answers file) and the desktop client's notices (the stand-in's
records), until the client has its exit notice.

    demo-hops.py ANSWERS NOTICES [SECONDS]
"""
import json
import sys
import time
from pathlib import Path

MEANINGS = {  # answers the game did not ask for
    ("QO_UPLOAD_ROLE", "QO_LOGIN"): "the library's own report of the role's login",
    ("QO_UPLOAD_ROLE", "QO_EXIT"): "the library's own report of the role's logout",
}


class Tail:
    """The JSON lines a file gains, whole lines only."""

    def __init__(self, path):
        self.path, self.offset = Path(path), 0

    def new_lines(self):
        if not self.path.exists():
            return []
        data = self.path.read_bytes()[self.offset:]
        whole = data[:data.rfind(b"\n") + 1]
        self.offset += len(whole)
        return [json.loads(line) for line in whole.decode("utf-8").splitlines() if line]


def short(text, limit=110):
    return text if len(text) <= limit else text[:limit] + " ..."


def main():
    game, client = Tail(sys.argv[1]), Tail(sys.argv[2])
    deadline = time.monotonic() + float(sys.argv[3] if len(sys.argv) > 3 else 120)
    last_call = None
    while time.monotonic() < deadline:
        for line in game.new_lines():
            if "call" in line and line["call"] == "QO_INIT":
                print(f"-> the launcher started the game: {line['arg']}")
            if "call" in line:
                last_call = line["call"]
                arg = "its own command line" if last_call == "QO_INIT" else short(line.get("arg", ""))
                print(f"   game -> {last_call} {arg}".rstrip())
            elif "type" in line:
                note = MEANINGS.get((line["type"], last_call), "")
                data = f" {short(line['data'])}" if line["data"] else ""
                print(f"   game <- {line['type']} {line['code']} {line['msg']}{data}" + (f"  ({note})" if note else ""))
            elif "popup" in line:
                p = line["popup"]
                print(f"   popup \"{p['title']}\" {p['width']}x{p['height']}{' topmost' if p['topmost'] else ''}"
                      " shown over the game; the player closes it in a moment")
            elif line.get("done"):
                print("-> the game has ended; its QO_EXIT started mirn_main.exe {\"type\":1} from the game's folder")
            elif "load_error" in line or "error" in line:
                print(f"   game: {line}")
        for notice in client.new_lines():
            if notice.get("msg") == 74:
                print(f"-> the desktop client received WM_COPYDATA: game id {notice.get('gameId')}, "
                      f"text \"{notice.get('text')}\", flag {notice.get('flag')} (the game has exited)")
                return 0
            print(f"-> the desktop client received {notice}")
        time.sleep(0.05)
    print("-> no exit notice reached the desktop client in time")
    return 1


if __name__ == "__main__":
    sys.exit(main())
