"""Step reports the game sends through QO_ReportProcess, as the local platform
server receives them."""
import socket

from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

RECORD = ["step", "utma", "device_time", "game_id", "pf_game_id", "package_id", "channel", "user_id",
          "order_id", "sdk_type", "version"]
# Lines the request itself writes (API client and transport); the export has none.
REQUEST_LINES = ("[ApiClient] ", "postUrl: ", "post参数: ", "执行请求...", "Http response: ",
                 "curl_easy_perform() 失败: ")


def game_steps(server):
    return [r["biz"] for r in server.requests("client", "sdk_game_step_report")]


def test_game_steps_reach_the_platform_as_decimal_text(game, platform_server):
    game.enable_debug_log(platform_server.config())
    answers, proc = game.run(["RegisterCallback"], ["QO_ReportProcess", "-3"], ["QO_ReportProcess", "0"],
                             ["QO_ReportProcess", "2147483647"])
    assert proc.returncode == 0, proc.stderr
    assert answers == [{"done": True}]  # no callback
    assert [biz["step"] for biz in game_steps(platform_server)] == ["-3", "0", "2147483647"]
    assert platform_server.requests("client", "sdk_step_report") == []
    lines = game.log_lines()
    assert lines and all(line.startswith(REQUEST_LINES) for line in lines), lines


def test_a_report_before_init_carries_the_empty_session(game, platform_server):
    game.enable_debug_log(platform_server.config())
    game.run(["QO_ReportProcess", "5"])
    (biz,) = game_steps(platform_server)
    names = list(biz)
    # The record, then only the API client's own flags: no common fields merged.
    assert names[:len(RECORD)] == RECORD
    assert set(names[len(RECORD):]) <= {"is_jsdk", "is_encrypt_sdk"}
    assert all(isinstance(biz[name], str) for name in RECORD)
    assert {name: biz[name] for name in RECORD if name not in ("step", "device_time")} == {
        name: "" for name in RECORD if name not in ("step", "device_time")}
    assert biz["device_time"].isdigit()


def test_the_export_returns_when_the_platform_is_unreachable(game):
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    game.enable_debug_log(f"api_url=http://127.0.0.1:{port}\n")
    answers, proc = game.run(["RegisterCallback"], ["QO_ReportProcess", "1"], ["QO_ReportProcess", "2"])
    assert proc.returncode == 0, proc.stderr
    assert answers == [{"done": True}]
    failures = [line for line in game.log_lines() if line.startswith("curl_easy_perform() 失败: ")]
    assert len(failures) == 2
