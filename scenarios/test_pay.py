"""QO_PAY through the game host after QO_INIT and QO_LOGIN: the order as the
local platform server receives it, every fault answered exactly, and each
channel's pay page reached through the fakes (popup, hall protocol handler,
360 pay kit, iQIYI). One game process per case."""
import json
import shutil
import time
from urllib.parse import quote

import pytest

from conftest import built, register_hall_protocol
from game_flow import TARNO_LAUNCH, answers, configure, fast_clock_if_silent, run_calls, tarno_section, traffic
from platform_server_fixture import platform_certificates, platform_server, start_platform_server  # noqa: F401

LOGIN_OK = {"kind": "plain", "code": 0, "msg": "ok", "data": {"user_id": "u100"}}
LOGGED_IN = [("QO_INIT", 0, "初始化成功"), ("QO_LOGIN", 0, "登录成功"), ("QO_UPLOAD_ROLE", 0, "上报成功")]
PAY_URL = "https://pay.example/p?o=O1"
SECTION = "[{0}]\nchannel={1}\ngame_id={2}\ngame_name=mirn\npf_game_id=2{2}\npackage_id=3{2}\n"


def order_json(**members):
    """A complete order, members overridden by keyword; non-ASCII as JSON
    escapes (Wine reads a program's arguments in the Unix locale)."""
    order = {"cp_product_id": "p1", "server_id": "s1", "server_name": "一服", "role_id": "r1", "role_name": "勇者",
             "role_level": 10, "product_name": "钻石", "product_desc": "60钻石", "amount": "6", "count": 1,
             "notify_url": "https://cp.example/n"}
    order.update(members)
    return json.dumps(order, separators=(",", ":"))


def made(ext, **data):
    """A make_order answer with code 0 whose data holds ext as a JSON text."""
    body = {"order_id": "O1", "amount": 1050, "ext": json.dumps(ext, separators=(",", ":"))}
    body.update(data)
    return {"kind": "plain", "code": 0, "msg": "ok", "data": body}


def pay_traffic(server):
    """What the platform saw from step 50 on."""
    seen = traffic(server)
    return seen[seen.index("step 50"):] if "step 50" in seen else []


def shown(game):
    return [c for c in game.fake_calls() if c.startswith("ShowDuiLibWindow")]


def logged_in_tarno(game, server, order_answer):
    server.script("user", "login", LOGIN_OK)
    server.script("pay", "make_order", order_answer)
    configure(game, server.config(), tarno_section())


def test_an_order_reaches_the_platform_whole_and_opens_the_popup(game, platform_server):
    game.add_fake("popup")
    logged_in_tarno(game, platform_server, made({"url_params": PAY_URL}))
    order = order_json(role_name="x&amount=1&notify_url=http://evil.example/", amount=19999.99, user_id="own")
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], ["QO_PAY", order])
    assert answers(lines) == LOGGED_IN  # a made order answers nothing
    assert pay_traffic(platform_server) == ["step 50", "pay/make_order", "step 60", "step 70"]
    (sent,) = platform_server.requests("pay", "make_order")
    biz = sent["biz"]
    assert (biz["role_name"], biz["amount"], biz["user_id"]) == ("x&amount=1&notify_url=http://evil.example/",
                                                                 "19999.99", "u100")
    assert (biz["notify_url"], biz["server_name"], biz["channel"], biz["game_id"]) == (
        "https://cp.example/n", "一服", "tarno", "101")
    assert sent["biz_text"].count('"amount"') == 1 and sent["biz_text"].count('"notify_url"') == 1
    assert shown(game) == [f"ShowDuiLibWindow url={PAY_URL} caption=支付 width=800 height=600"]


FAULTS = [
    ("500 page", {"kind": "raw", "status": 500, "body": "<html>Internal Server Error</html>"}, 200, "下单失败", 1),
    ("not JSON", {"kind": "raw", "body": "oops"}, 200, "下单失败", 1),
    ("empty", {"kind": "raw", "body": ""}, 200, "下单失败", 1),
    ("cut mid-answer", {"kind": "cut", "body": '{"code":0,"msg":"ok","data":{}}'}, 200, "下单失败", 1),
    ("refused", {"kind": "plain", "code": 1001, "msg": "商品已下架"}, 1001, "商品已下架", 1),
    ("no code", {"kind": "json", "body": {"msg": "ok", "data": {}}}, 200, "下单失败", 1),
    ("data missing", {"kind": "json", "body": {"code": 0, "msg": "ok"}}, 200, "下单失败", 1),
    ("ext missing", {"kind": "plain", "code": 0, "data": {"order_id": "O1"}}, 200, "下单失败", 2),
    ("ext not JSON", {"kind": "plain", "code": 0, "data": {"ext": "url_params=x"}}, 200, "下单失败", 2),
    ("ext without url_params", made({"sandbox": 1}), 200, "下单失败", 2),
]


@pytest.mark.parametrize("answer,code,msg,steps", [f[1:] for f in FAULTS], ids=[f[0] for f in FAULTS])
def test_each_platform_fault_gives_one_answer_and_shows_nothing(game, platform_server, answer, code, msg, steps):
    game.add_fake("popup")
    logged_in_tarno(game, platform_server, answer)
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], ["QO_PAY", order_json()])
    assert answers(lines) == LOGGED_IN + [("QO_PAY", code, msg)]
    assert [l["data"] for l in lines if l.get("type") == "QO_PAY"] == [""]
    assert pay_traffic(platform_server) == ["step 50", "pay/make_order", "step 60"][:steps + 1]
    assert shown(game) == []


def test_a_silent_platform_gives_the_failure_answer(game, platform_server):
    game.add_fake("popup")
    silent = {"kind": "silent"}
    logged_in_tarno(game, platform_server, silent)
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], *fast_clock_if_silent(silent),
                      ["QO_PAY", order_json()], timeout=120)
    assert answers(lines) == LOGGED_IN + [("QO_PAY", 200, "下单失败")]
    assert shown(game) == []


def test_refused_orders_send_nothing(game, platform_server):
    logged_in_tarno(game, platform_server, made({"url_params": PAY_URL}))
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_PAY", order_json()], ["QO_LOGIN"], ["QO_PAY"],
                      ["QO_PAY", " {}"], ["QO_PAY", "{}"], ["QO_PAY", order_json(amount="abc")])
    assert answers(lines) == [
        ("QO_INIT", 0, "初始化成功"), ("QO_PAY", 200, "充值失败，请先登录游戏"), ("QO_LOGIN", 0, "登录成功"),
        ("QO_UPLOAD_ROLE", 0, "上报成功"), ("QO_PAY", 200, "充值失败，无效的订单参数"),
        ("QO_PAY", 200, "充值失败，无效的订单参数！"), ("QO_PAY", 200, "充值失败，调用QO_PAY()缺少必须参数:cp_product_id"),
        ("QO_PAY", 200, "充值失败，调用QO_PAY()时下单金额需大于0")]
    assert pay_traffic(platform_server) == []


def test_the_popup_library_is_not_taken_from_the_current_folder(game, platform_server, tmp_path):
    work = tmp_path / "work"
    game.add_fake("popup", work)
    logged_in_tarno(game, platform_server, made({"url_params": PAY_URL}))
    lines = run_calls(game, ["QO_INIT", TARNO_LAUNCH], ["QO_LOGIN"], ["QO_PAY", order_json()], cwd=work)
    assert answers(lines) == LOGGED_IN
    assert shown(game) == []
    assert pay_traffic(platform_server) == ["step 50", "pay/make_order", "step 60"]


def wait_for_hall(game, seconds=20):
    """The protocol handler runs as a process of its own: wait for its line."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = [c for c in game.fake_calls() if c.startswith("hall_protocol ")]
        if found:
            return found
        time.sleep(0.2)
    return []


def test_hall_pay_reaches_the_halls_protocol_handler(game, platform_server):
    register_hall_protocol()
    platform_server.script("user", "login", LOGIN_OK)
    platform_server.script("pay", "make_order", made({"url_params": "https://mall.example/g?t=1", "sandbox": 1,
                                                      "channel_appid": "A1"}))
    configure(game, platform_server.config() + "hall_pay_host=hall.test.invalid\n")
    lines = run_calls(game, ["QO_INIT", "-x extraInfo:id:OID,key:OKEY,pfkey:PK,port:1"], ["QO_LOGIN"],
                      ["QO_PAY", order_json(product_url="https://img.example/p.png")])
    assert "QO_PAY" not in [a[0] for a in answers(lines)]
    assert pay_traffic(platform_server) == ["step 50", "pay/make_order", "step 60", "step 70"]

    (sent,) = platform_server.requests("pay", "make_order")
    names = list(sent["biz"].keys())
    assert names[names.index("ext") + 1:names.index("ext") + 3] == ["is_jsdk", "is_encrypt_sdk"]
    assert json.loads(sent["biz"]["ext"]) == {"openid": "OID", "openkey": "OKEY", "pf": "qqgame", "pfkey": "PK",
                                              "count": "1", "product_url": "https://img.example/p.png",
                                              "product_name": "钻石", "product_desc": "60钻石"}

    pay_object = ('{"action":"buy","sandbox":1,"appid":"A1","goodstokenurl":"https://mall.example/g?t=1",'
                  '"openid":"OID","openkey":"OKEY"}')
    command = ("qqgameprotocol:///openembedwebdialog Caption=支付 Width=800 Height=680 New=1 "
               "Url=https://hall.test.invalid/midaspay/?param=" + quote(pay_object, safe="-_.!~*'()"))
    (line,) = wait_for_hall(game)
    assert command in line
    assert not any("OKEY" in l for l in game.log_lines())


def test_iqiyi_pays_in_yuan_and_answers(game, platform_server):
    game.add_fake("iqiyi")
    platform_server.script("user", "login", LOGIN_OK)
    platform_server.script("pay", "make_order", made({"url_params": PAY_URL}, amount=1050, order_id="O11"))
    configure(game, platform_server.config(), SECTION.format("iqiyi_pc", "iqiyi", "111"))
    lines = run_calls(game, ["QO_INIT", "agent=iqiyi&user_id=U11&game_id=1011&server_id=3&sign=sg11"], ["QO_LOGIN"],
                      ["QO_PAY", order_json()], env={"FAKE_IQIYI_INIT": "-1"})
    assert answers(lines)[-1] == ("QO_PAY", 0, "支付成功")
    assert [c for c in game.fake_calls() if c.startswith("Pay ")] == [
        "Pay user=U11 game=1011 server=3 money=10.5 order=O11 order2=O11"]
    assert pay_traffic(platform_server)[-1] == "step 70"


def test_iqiyi_without_its_library_answers_a_failure(game, platform_server):
    platform_server.script("user", "login", LOGIN_OK)
    platform_server.script("pay", "make_order", made({"url_params": PAY_URL}))
    configure(game, platform_server.config(), SECTION.format("iqiyi_pc", "iqiyi", "111"))
    lines = run_calls(game, ["QO_INIT", "agent=iqiyi&user_id=U11&game_id=1011&server_id=3&sign=sg11"], ["QO_LOGIN"],
                      ["QO_PAY", order_json()])
    assert answers(lines)[-1] == ("QO_PAY", 200, "支付失败，加载SDK失败")
    assert "step 70" not in pay_traffic(platform_server)


def test_360_pay_kit_order_then_its_qr_page(game, platform_server):
    game.add_fake("pay360")
    game.add_fake("popup")
    platform_server.script("init", "index", {"kind": "plain", "code": 0, "msg": "ok",
                                             "data": {"channel_init_params": {"appid": "A7", "qid": "42"}}})
    platform_server.script("user", "login", LOGIN_OK)
    platform_server.script("pay", "make_order", made(
        {"url_params": "https://pay.example/qr?l=", "amount": "1999", "user_id": "u1", "product_id": "p1",
         "product_desc": "钻石"}, order_id="O7"))
    configure(game, platform_server.config())
    lines = run_calls(game, ["QO_INIT", "channel=game360rg&user_id=U7"], ["QO_LOGIN"], ["QO_PAY", order_json()],
                      ["sleep", "300"], env={"FAKE_360PAY_LINK": "https://qr.test/p?id=1&t=2",
                                             "FAKE_360PAY_STATUS": "1"})
    assert "QO_PAY" not in [a[0] for a in answers(lines)]
    (pay,) = [c for c in game.fake_calls() if c.startswith("SDK360_Pay ")]
    assert "size=3380 order=O7 amount=1999 " in pay and " user=u1 product=p1 desc=钻石 tail_zero=1 " in pay
    assert shown(game) == ["ShowDuiLibWindow url=https://pay.example/qr?l=https%3A%2F%2Fqr%2Etest%2Fp%3Fid%3D1%26t%3D2"
                           " caption=支付 width=800 height=600"]
    assert pay_traffic(platform_server)[-1] == "step 70"
    log = game.log_lines()
    assert "支付状态(iOderStatus): 1" in log and "支付成功" in log


def test_the_real_popup_opens_at_the_channels_size_and_exit_closes_it(game, platform_server):
    shutil.copy(built("popup/TolvaPay.dll"), game.root / "TolvaPay.dll")
    platform_server.script("user", "login", LOGIN_OK)
    platform_server.script("pay", "make_order", made({"url_params": "about:blank"}))
    configure(game, platform_server.config())
    # The popup's loop runs inside QO_PAY on the game's thread; the scheduled
    # calls run there from timers: look at the windows, then exit.
    lines = run_calls(game, ["QO_INIT", "channel=game45yxpc&UID=U&time=T&sign=S&gid=G"], ["QO_LOGIN"],
                      ["at_ms", "3000", "windows"], ["at_ms", "4000", "QO_EXIT"], ["QO_PAY", order_json()],
                      ["windows"], timeout=120)
    during, after = [l["result"] for l in lines if l.get("call") == "windows"]
    assert during == [{"title": "游戏弹窗", "width": 660, "height": 450, "topmost": True}]
    assert after == []
    assert "QO_PAY" not in [a[0] for a in answers(lines)]
    assert pay_traffic(platform_server)[:4] == ["step 50", "pay/make_order", "step 60", "step 70"]
