// QO_PAY in the process: every check and every answer of the platform, with
// the requests recorded (or, for the transport faults, sent to 127.0.0.1).
#include <winsock2.h>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "fake_channels.h"
#include "log_capture.h"
#include "pay_test_support.h"
#include "platform_api/http_transport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kOrder[] =
    R"({"cp_product_id":"p1","server_id":"s1","server_name":"一服","role_id":"r1","role_name":"勇者",)"
    R"("role_level":10,"product_name":"钻石","product_desc":"60钻石","amount":"6","count":1,)"
    R"("notify_url":"https://cp.example/n"})";

// kOrder with member name's value text replaced (appended when missing).
std::string OrderWith(const char* name, const char* valueJson) {
  // Unlike the OrderWith of the check tests, this one replaces a present member where it stands,
  // so kOrder's member order is kept. A member not present is appended at the end.
  CJsonPtr order(cJSON_Parse(kOrder));
  cJSON* value = cJSON_Parse(valueJson);
  if (cJSON_GetObjectItemCaseSensitive(order.get(), name) != nullptr) {
    cJSON_ReplaceItemInObjectCaseSensitive(order.get(), name, value);
  } else {
    cJSON_AddItemToObject(order.get(), name, value);
  }
  char* text = cJSON_PrintUnformatted(order.get());
  std::string out = text;
  cJSON_free(text);
  return out;
}

std::string OrderWithout(const char* name) {
  CJsonPtr order(cJSON_Parse(kOrder));
  cJSON_DeleteItemFromObjectCaseSensitive(order.get(), name);
  char* text = cJSON_PrintUnformatted(order.get());
  std::string out = text;
  cJSON_free(text);
  return out;
}

// The pay page of a made order: a string ext with url_params.
const std::string kMadeAnswer =
    R"({"code":0,"msg":"ok","data":{"order_id":"O1","amount":600,"ext":"{\"url_params\":\"https://pay.example/p?o=O1\"}"}})";

using PayOrderTest = PayTestBase;

struct RefusedCase {
  const char* name;
  const char* order;  // nullptr: a NULL pointer
  bool loggedIn;
  const char* userId;
  std::wstring msg;
};

TEST_F(PayOrderTest, RefusedOrdersGetOneAnswerAndSendNothing) {
  const std::wstring missing = L"充值失败，调用QO_PAY()缺少必须参数:";
  const std::wstring amount = L"充值失败，调用QO_PAY()时下单金额需大于0";
  const std::wstring name = L"充值失败，调用QO_PAY()时如下参数: product_name 不能为空";
  const std::string noNotify = OrderWithout("notify_url");
  const std::string amounts[] = {OrderWith("amount", R"("abc")"), OrderWith("amount", R"("-1")"),
                                 OrderWith("amount", "0")};
  const std::string names[] = {OrderWith("product_name", R"("")"), OrderWith("product_name", "0"),
                               OrderWith("product_name", "0.5")};
  // NULL and empty text get the message without "！". " {}", "[{}]" and the unclosed object get the
  // one with "！". R"({"a":})" gets the login message when logged out and the parse error when
  // logged in, so login is checked before parsing. The member checks come after parsing, and the
  // missing user id is checked last.
  const RefusedCase cases[] = {
      {"NULL", nullptr, true, "42", L"充值失败，无效的订单参数"},
      {"empty", "", true, "42", L"充值失败，无效的订单参数"},
      {"leading blank", " {}", true, "42", L"充值失败，无效的订单参数！"},
      {"array", "[{}]", true, "42", L"充值失败，无效的订单参数！"},
      {"unclosed", R"({"a":{"b":1})", true, "42", L"充值失败，无效的订单参数！"},
      {"not logged in", kOrder, false, "42", L"充值失败，请先登录游戏"},
      {"not logged in, not JSON either", R"({"a":})", false, "42", L"充值失败，请先登录游戏"},
      {"braces but not JSON", R"({"a":})", true, "42", L"充值失败，JSON解析错误"},
      {"empty object", "{}", true, "42", missing + L"cp_product_id"},
      {"no notify_url", noNotify.c_str(), true, "42", missing + L"notify_url"},
      {"amount abc", amounts[0].c_str(), true, "42", amount},
      {"amount -1", amounts[1].c_str(), true, "42", amount},
      {"amount 0", amounts[2].c_str(), true, "42", amount},
      {"product_name empty", names[0].c_str(), true, "42", name},
      {"product_name 0", names[1].c_str(), true, "42", name},
      {"product_name 0.5", names[2].c_str(), true, "42", name},
      {"no user id anywhere", kOrder, true, "", L"充值失败，未获取到user_id，请先调用QO_LOGIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts with no answers and a fresh platform, so nothing left by the previous row
    // can pass for this one.
    RecordedAnswers().clear();
    NewPlatform();
    Session().sIsLogined = c.loggedIn;
    Session().sUserId = c.userId;
    QO_PAY(c.order);
    EXPECT_THAT(RecordedAnswers(), ElementsAre(PayAnswerOf(200, c.msg)));
    // A refusal comes before any step report, so the fake platform records no request at all.
    EXPECT_THAT(platform_->Requests(), IsEmpty()) << "no step report, no order";
  }
}

TEST_F(PayOrderTest, AcceptedOrdersAreMadeWithoutAnAnswer) {
  // Each of these passes the checks: "5x" and true as amounts, "0" as a product name, and an order
  // user_id next to a stored one.
  const std::string accepted[] = {OrderWith("amount", R"("5x")"), OrderWith("amount", "true"),
                                  OrderWith("product_name", R"("0")"), OrderWith("user_id", R"("77")")};
  for (const auto& order : accepted) {
    SCOPED_TRACE(order);
    RecordedAnswers().clear();
    NewPlatform(kMadeAnswer);
    QO_PAY(order.c_str());
    EXPECT_THAT(RecordedAnswers(), IsEmpty());
    EXPECT_THAT(Steps(), ElementsAre("50", "60"));
    EXPECT_EQ(MakeOrderRequests().size(), 1u);
  }
  // Without a stored user id the order's own non-empty one is enough.
  Session().sUserId.clear();
  // With the stored id cleared, the order's "77" is the only id, and it must reach the request
  // unchanged.
  NewPlatform(kMadeAnswer);
  QO_PAY(OrderWith("user_id", R"("77")").c_str());
  EXPECT_THAT(RecordedAnswers(), IsEmpty());
  ASSERT_EQ(MakeOrderRequests().size(), 1u);
  CJsonPtr sent(cJSON_Parse(MakeOrderRequests()[0].c_str()));
  EXPECT_STREQ(cJSON_GetStringValue(cJSON_GetObjectItem(sent.get(), "user_id")), "77");
}

TEST_F(PayOrderTest, TheRequestCarriesCommonFieldsThenTheOrderAsItStands) {
  const std::string order =
      R"({"cp_product_id":"p1","server_id":"s1","server_name":"一服","role_id":"r1",)"
      R"("role_name":"x&amount=1&notify_url=http://evil.example/","role_level":10,"product_name":"钻石",)"
      R"("product_desc":"a=b","Amount":19999.99,"count":1,"notify_url":"https://cp.example/n","user_id":"77",)"
      R"("game_id":"mine"})";
  QO_PAY(order.c_str());
  ASSERT_EQ(MakeOrderRequests().size(), 1u);
  CJsonPtr sent(cJSON_Parse(MakeOrderRequests()[0].c_str()));
  ASSERT_TRUE(sent);
  std::vector<std::string> names;
  std::vector<std::string> values;
  for (const cJSON* m = sent->child; m != nullptr; m = m->next) {
    names.push_back(m->string);
    values.push_back(cJSON_IsString(m) ? m->valuestring : "<number>");
  }
  // game_id appears twice: the common one, then the order's own, which is not merged into it.
  const std::vector<std::string> expectedNames = {
      "os", "version", "game_version", "os_version", "platform_version", "utma", "model", "channel", "game_id",
      "cp_product_id", "server_id", "server_name", "role_id", "role_name", "role_level", "product_name",
      "product_desc", "Amount", "count", "notify_url", "user_id", "game_id", "is_jsdk", "is_encrypt_sdk"};
  EXPECT_EQ(names, expectedNames);
  // Positions 7 to 21 run from the common channel to the order's own game_id. user_id reads "42",
  // not the order's "77", because the stored session id replaces it in place. role_level 10 and
  // Amount 19999.99 are sent as text, and the injected "&" and "=" stay inside role_name.
  const std::vector<std::string> orderValues(values.begin() + 7, values.begin() + 22);
  EXPECT_EQ(orderValues,
            (std::vector<std::string>{"tarno", "9", "p1", "s1", "一服", "r1", "x&amount=1&notify_url=http://evil.example/",
                                      "10", "钻石", "a=b", "19999.99", "1", "https://cp.example/n", "42", "mine"}));
}

TEST_F(PayOrderTest, HallOrdersSendTheHallExtLastAndKeepTheKeyOutOfTheLog) {
  // Channel 1 with hall data makes the request carry a built ext. The key and pfkey must appear in
  // that ext yet in no log line.
  Session().sChannelID = 1;
  Session().sChannelData = "id=OID&key=OKEY&pfkey=PFK&port=9000&channel=qqgame";
  LogCapture log;
  QO_PAY(OrderWith("product_url", R"("http://img.example/p.png")").c_str());
  ASSERT_EQ(MakeOrderRequests().size(), 1u);
  CJsonPtr sent(cJSON_Parse(MakeOrderRequests()[0].c_str()));
  const cJSON* ext = cJSON_GetObjectItem(sent.get(), "ext");
  ASSERT_TRUE(cJSON_IsString(ext));
  EXPECT_STREQ(ext->valuestring,
               R"({"openid":"OID","openkey":"OKEY","pf":"qqgame","pfkey":"PFK","count":"1",)"
               R"("product_url":"http://img.example/p.png","product_name":"钻石","product_desc":"60钻石"})");
  // The API client puts its own members after ext.
  EXPECT_STREQ(ext->next->string, "is_jsdk");
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.find("OKEY"), std::string::npos) << line;
    EXPECT_EQ(line.find("PFK"), std::string::npos) << line;
  }
}

struct PlatformCase {
  const char* name;
  std::string answer;
  GameAnswer expected;
  std::vector<std::string> steps;
};

TEST_F(PayOrderTest, EveryPlatformAnswerGivesItsOneAnswerAndOnlyAMadeOrderShowsThePage) {
  Session().sChannelID = 5;
  FakeRecord record;
  // The fake channel library records each page it is asked to show, so the record stays empty
  // until an order is made with url_params.
  ScopedLibrary popup(FakeChannelPath(L"popup", L"TolvaPay.dll"));
  ASSERT_NE(popup.get(), nullptr);
  const GameAnswer failed = PayAnswerOf(200, L"下单失败");
  const auto dataWithExt = [](const std::string& ext) {
    return R"({"code":0,"msg":"ok","data":{"order_id":"O1","ext":)" + ext + "}}";
  };
  // Rows stop at step 50 when the answer is unreadable or refused. They stop at 60 when the order
  // is made but its ext yields no url_params. Every row gets exactly one answer. A refusal carries
  // the platform's own code and msg, and a code of "0" given as text is a failure.
  const PlatformCase cases[] = {
      {"no answer", "", failed, {"50"}},
      {"not JSON (an error page)", "<html>500 Internal Server Error</html>", failed, {"50"}},
      {"refused", R"({"code":1001,"msg":"商品已下架","data":{}})", PayAnswerOf(1001, L"商品已下架"), {"50"}},
      {"refused without msg", R"({"code":1002})", PayAnswerOf(1002, L""), {"50"}},
      {"no code", R"({"msg":"ok","data":{}})", failed, {"50"}},
      {"code as text", R"({"code":"0","msg":"ok","data":{}})", failed, {"50"}},
      {"no data", R"({"code":0,"msg":"ok"})", failed, {"50"}},
      {"data not an object", R"({"code":0,"msg":"ok","data":"x"})", failed, {"50"}},
      {"no ext", R"({"code":0,"msg":"ok","data":{"order_id":"O1"}})", failed, {"50", "60"}},
      {"ext not a string", dataWithExt(R"({"url_params":"https://p/"})"), failed, {"50", "60"}},
      {"ext not JSON", dataWithExt(R"("url_params=https://p/")"), failed, {"50", "60"}},
      {"ext without url_params", dataWithExt(R"("{\"sandbox\":0}")"), failed, {"50", "60"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedAnswers().clear();
    NewPlatform(c.answer);
    QO_PAY(kOrder);
    EXPECT_THAT(RecordedAnswers(), ElementsAre(c.expected));
    EXPECT_EQ(Steps(), c.steps);
  }
  EXPECT_THAT(record.Lines(), IsEmpty()) << "no page was shown";

  RecordedAnswers().clear();
  NewPlatform(kMadeAnswer);
  QO_PAY(kOrder);
  EXPECT_THAT(RecordedAnswers(), IsEmpty());
  EXPECT_THAT(Steps(), ElementsAre("50", "60", "70"));
  // The url is the url_params read from the string ext inside kMadeAnswer's data.
  EXPECT_THAT(record.Lines(),
              ElementsAre("ShowDuiLibWindow url=https://pay.example/p?o=O1 caption=支付 width=800 height=600"));
}

// A socket on 127.0.0.1 that accepts and never answers; closed, its port is
// one nobody listens on.
class SilentListener {
 public:
  // Binding port 0 on loopback lets the system pick a free port, which getsockname then reads
  // back. After listen, the system completes connections into the backlog of 4 even though nothing
  // calls accept. A client therefore connects and waits for an answer that never comes.
  SilentListener() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(socket_, 4);
    int length = sizeof address;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() {
    Close();
    WSACleanup();
  }
  void Close() {
    // Resetting to INVALID_SOCKET after closing means the destructor's Close does nothing when
    // Close was already called.
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
};

TEST_F(PayOrderTest, APlatformThatIsDownOrSilentGivesTheFailureAnswerInTime) {
  // The short limits set next keep the silent case to a few seconds.
  platform_.reset();  // make_order goes through the real transport
  SetHttpTimeoutsForTest(1000, 2000);
  SilentListener listener;
  const std::string base = listener.Url();
  std::vector<std::string> actions;
  SetHttpPostForTest([&](const std::string& url, const std::string& body) {
    // Only the text after "&ac=" is recorded, so actions lists each call's action in the order the
    // calls were made.
    actions.push_back(url.substr(url.find("&ac=") + 4));
    // Step reports are answered at once with kPlainSuccess. Only make_order is really sent, with
    // its path from "/?ct=" on re-rooted at the listener's address.
    if (url.find("&ac=make_order") == std::string::npos) return std::string(kPlainSuccess);
    return HttpPost(base + url.substr(url.find("/?ct=")), body.c_str());
  });
  QO_PAY(kOrder);  // silent: the whole-transfer limit ends it
  listener.Close();
  QO_PAY(kOrder);  // down: nobody listens any more
  // The limits and the hook are set back here so that no later test runs with them.
  SetHttpTimeoutsForTest(0, 0);
  SetHttpPostForTest(nullptr);
  // Both faults, a peer that never answers and a refused connection, give the same failure answer.
  // Each QO_PAY still sent its step report before make_order.
  EXPECT_THAT(RecordedAnswers(), ElementsAre(PayAnswerOf(200, L"下单失败"), PayAnswerOf(200, L"下单失败")));
  EXPECT_THAT(actions, ElementsAre("sdk_step_report", "make_order", "sdk_step_report", "make_order"));
}

TEST_F(PayOrderTest, LogsTheOrderAndEachStage) {
  LogCapture log;
  NewPlatform(kMadeAnswer);
  QO_PAY(kOrder);
  std::vector<std::string> own;
  for (const auto& line : log.Lines()) {
    // Only the pay flow's own lines are kept, picked by their prefixes, so lines from the API
    // client or the transport do not change the list.
    if (line.rfind("QO_PAY-----", 0) == 0 || line.rfind("--------------------------------", 0) == 0 ||
        line.rfind("order_id=", 0) == 0) {
      own.push_back(line);
    }
  }
  // "QO_PAY-----" is followed first by the raw order text and then by the stage numbers 11, 12 and
  // 13. The answer's data members are logged as name=value pairs joined by "&", with ext as its
  // string.
  EXPECT_THAT(own, ElementsAre(std::string("QO_PAY-----") + kOrder, "QO_PAY-----11", "QO_PAY-----12", "QO_PAY-----13",
                               "--------------------------------",
                               R"(order_id=O1&amount=600&ext={"url_params":"https://pay.example/p?o=O1"})",
                               "--------------------------------url_params"));
}

}  // namespace
