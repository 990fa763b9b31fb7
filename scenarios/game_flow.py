"""Helpers for scenarios that drive the library's flows through the game host
against the local platform server: configuration, the platform PC client's
launch, and the answers and requests in a short form."""
import json

TARNO_LAUNCH = "--token=tok-secret-1 --source=desk --tcext=ext-secret-2"
TOKEN_KEY = "Flow-Key-11"  # the deployment's token key: 11 printable ASCII characters


def tarno_section(game_name="mirn"):
    return (f"[tarno_pc]\nchannel=tarno\ngame_id=101\ngame_name={game_name}\npf_game_id=201\npackage_id=301\n")


def configure(game, server_config, sections=""):
    """QOSdk_config.ini beside the game: debug log, the local server, the token key, sections."""
    game.write_config("[setting]\ndebug=1\n" + server_config + f"token_key={TOKEN_KEY}\n" + sections)


def run_calls(game, *calls, **options):
    """RegisterCallback, then the calls; every line the host wrote, the final
    "done" line checked and dropped."""
    lines, proc = game.run(["RegisterCallback"], *calls, **options)
    assert proc.returncode == 0, proc.stderr
    assert lines and lines[-1] == {"done": True}, lines
    return lines[:-1]


def answers(lines):
    """(type, code, msg) of every answer, in order."""
    return [(a["type"], a["code"], a["msg"]) for a in lines if "type" in a]


def traffic(server):
    """What the platform saw, in order, without the initialisation's requests:
    "step N" for a step report, "ct/ac" for any other request."""
    seen = []
    for r in server.requests():
        if (r["ct"], r["ac"]) == ("client", "sdk_step_report"):
            seen.append("step " + str(r["biz"].get("step")))
        else:
            seen.append(f"{r['ct']}/{r['ac']}")
    return [x for x in seen if x not in ("init/index", "step 10")]


def fast_clock_if_silent(answer):
    """The call that runs the library's clock ten times as fast (the game
    host's fast_clock) before the call that meets `answer`, when that answer
    never comes: the library's own 30 s time-out then ends the request after
    3 s. Nothing otherwise. (The chat filter's silent case waits the real
    time-out.)"""
    return [["fast_clock", "10"]] if answer.get("kind") == "silent" else []


def login_data(server):
    """The login data of each login request, as an ordered list of pairs."""
    return [list(json.loads(r["biz"]["data"]).items()) for r in server.requests("user", "login")]


def role_json(**members):
    """A complete role for QO_UPLOAD_ROLE, members overridden by keyword. Other
    than ASCII goes as JSON escapes: Wine reads a program's arguments in the
    Unix locale, which need not be a UTF-8 one here."""
    role = {"server_id": "s1", "server_name": "S1", "role_id": "r1", "role_name": "hero", "role_level": 10,
            "vip_level": 1, "guild_name": "g", "guild_id": "gid", "balance": "12.50", "event_type": 2}
    role.update(members)
    return json.dumps(role, separators=(",", ":"))
