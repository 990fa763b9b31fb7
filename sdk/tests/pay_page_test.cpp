// The pay page presenter in the process, with the fake channel libraries:
// what each channel shows or calls, with which size, and where step "70" goes.
#include "base/text_convert.h"
#include "flows/pay_page.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "channels/channel_table.h"
#include "channels/game360.h"
#include "channels/hall.h"
#include "channels/iqiyi.h"
#include "channels/xunlei.h"
#include "fake_channels.h"
#include "log_capture.h"
#include "pay_test_support.h"
#include "platform_api/url_encode.h"
#include "text/query_json.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Order data whose "ext" member is JSON text inside a string, with url_params nested in it. Every
// popup or launcher call in the channel table expects that inner URL unchanged.
constexpr char kData[] =
    R"({"order_id":"O1","amount":1050,"ext":"{\"url_params\":\"https://pay.example/p?o=O1\"}"})";

// One fake channel library. The variant picks the fake's build through FakeChannelPath, and the
// file is the DLL name the presenter looks for, so two variants of one file (with and without an
// entry) can be swapped per case.
struct Fake {
  const wchar_t* variant;
  const wchar_t* file;
};

// Adds to the base the record of fake-library lines and the libraries loaded for a test. Each
// ScopedLibrary in libraries_ stays loaded in the process until the vector is cleared, which is
// how the presenter finds the fakes.
class PayPageTest : public PayTestBase {
 protected:
  void SetUp() override {
    PayTestBase::SetUp();
    ResetChannelsForTest();
    // The user id that channel 3's launcher call must carry, seen as "user=XLU" in the expected
    // lines.
    XunleiIdsForTest().userId = "XLU";
  }
  // The channel data is query text turned into JSON by QueryToJson, so "id=O&key=K" yields members
  // id and key. Because the ASSERT sits in a void helper, a parse failure ends only Present, not
  // the test.
  void Present(const char* dataJson, const std::string& channelData = "id=O&key=K") {
    CJsonPtr data(cJSON_Parse(dataJson));
    CJsonPtr channel(QueryToJson(channelData));
    ASSERT_TRUE(data);
    openPayPage(channel.get(), data.get());
  }
  // Each fake must load. A failed ASSERT returns from Load, so the fakes after it in the list are
  // not loaded either.
  void Load(const std::vector<Fake>& fakes) {
    for (const Fake& fake : fakes) {
      libraries_.push_back(std::make_unique<ScopedLibrary>(FakeChannelPath(fake.variant, fake.file)));
      ASSERT_NE(libraries_.back()->get(), nullptr);
    }
  }
  // Lines the fake libraries write are read through this. The hall-protocol, popup and 360-kit
  // tests check it.
  FakeRecord record_;
  std::vector<std::unique_ptr<ScopedLibrary>> libraries_;
};

const Fake kPopup{L"popup", L"TolvaPay.dll"};
const Fake kPopupNoShow{L"popup_no_show", L"TolvaPay.dll"};
const Fake kLauncher{L"launcher360", L"360GameLauncher.dll"};
const Fake kLauncherNoPay{L"launcher360_no_pay", L"360GameLauncher.dll"};
const Fake kXunlei{L"xunlei", L"XLGameLauncher.dll"};
const Fake kXunleiNoPay{L"xunlei_no_pay", L"XLGameLauncher.dll"};

std::string Shown(int width, int height, const std::string& url = "https://pay.example/p?o=O1") {
  return "ShowDuiLibWindow url=" + url + " caption=支付 width=" + std::to_string(width) +
         " height=" + std::to_string(height);
}

// One row of the channel table: channel id, micro-client flag, fakes to load, the exact lines
// those fakes must record, and whether "70" is the single step sent.
struct ChannelCase {
  const char* name;
  int channel;
  bool micro;
  std::vector<Fake> fakes;
  std::vector<std::string> calls;
  bool step70;
};

// Across the rows, a micro client appends "&chid=2" only on channels 2 and 9, while channels 3 and
// 10 ignore it. A missing library or a library without its entry leaves no call and no step.
// Channels 0, 4 and 16 show nothing even with every fake loaded.
TEST_F(PayPageTest, EachChannelOpensItsPageAndSendsStep70OnlyWhereItShowsSomething) {
  const std::string url = "https://pay.example/p?o=O1";
  const ChannelCase cases[] = {
      {"no channel", 0, false, {kPopup, kLauncher, kXunlei}, {}, false},
      {"360 box", 2, false, {kLauncher}, {"QH_OpenPayUrl url=" + url}, false},
      {"360 box, micro client", 2, true, {kLauncher}, {"QH_OpenPayUrl url=" + url + "&chid=2"}, false},
      {"360 box without its library", 2, false, {}, {}, false},
      {"360 box without QH_OpenPayUrl", 2, false, {kLauncherNoPay}, {}, false},
      {"Xunlei", 3, false, {kXunlei}, {"XL_OpenPayUrl url=" + url + " user=XLU"}, true},
      {"Xunlei, micro client changes nothing", 3, true, {kXunlei}, {"XL_OpenPayUrl url=" + url + " user=XLU"}, true},
      {"Xunlei without XL_OpenPayUrl", 3, false, {kXunleiNoPay}, {}, false},
      {"Xunlei without its library", 3, false, {}, {}, false},
      {"Steam", 4, false, {kPopup}, {}, false},
      {"ZhenGu", 5, false, {kPopup}, {Shown(800, 600)}, true},
      {"LianXiang", 6, false, {kPopup}, {Shown(800, 600)}, true},
      {"Swjoy", 8, false, {kPopup}, {Shown(800, 600)}, true},
      {"Game360PLU", 9, false, {kPopup}, {Shown(800, 600)}, true},
      {"Game360PLU, micro client", 9, true, {kPopup}, {Shown(800, 600, url + "&chid=2")}, true},
      {"TarnoPc", 10, false, {kPopup}, {Shown(800, 600)}, true},
      {"TarnoPc, micro client changes nothing", 10, true, {kPopup}, {Shown(800, 600)}, true},
      {"FeihuoPc", 12, false, {kPopup}, {Shown(680, 600)}, true},
      {"Game45yxPc", 13, false, {kPopup}, {Shown(660, 450)}, true},
      {"Game9houPc", 14, false, {kPopup}, {Shown(761, 490)}, true},
      {"Gameku25Pc", 15, false, {kPopup}, {Shown(600, 460)}, true},
      {"popup library without ShowDuiLibWindow", 5, false, {kPopupNoShow}, {}, false},
      {"no popup library", 13, false, {}, {}, false},
      {"unknown channel", 16, false, {kPopup}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case, so lines written in earlier cases do not count against this
    // one.
    FakeRecord record;
    Load(c.fakes);
    // A new platform per case, so Steps() holds only what this case sent.
    NewPlatform();
    Session().sChannelID = c.channel;
    Session().sIsMicroClient = c.micro;
    Present(kData);
    EXPECT_EQ(record.Lines(), c.calls);
    EXPECT_EQ(Steps(), c.step70 ? std::vector<std::string>{"70"} : std::vector<std::string>{});
    // No row answers the game, not even those where nothing is shown.
    EXPECT_THAT(RecordedAnswers(), IsEmpty());
    // Unloads this case's fakes, so the next case sees only its own set.
    libraries_.clear();
  }
}

// Each popup channel logs its own lines after the shared header. For example, channel 9 as a micro
// client logs "U" turning into "U?chid=2", since U has no '?' to append after.
TEST_F(PayPageTest, PopupChannelsWriteTheirOwnLogLines) {
  Load({kPopup});
  const std::string path = "hModule  name:";
  const struct {
    int channel;
    bool micro;
    std::vector<std::string> lines;
  } cases[] = {
      {5, false, {"-----------ZhenGuChannelID---------url_params", "-----------url_params---------url_paramsU"}},
      {9, true, {"-----------Game360PLUChannelID---------url_params", "Game360PLU 微端: 追加 chid=2 -> U?chid=2",
                 "-----------url_params---------url_paramsU?chid=2"}},
      {10, false, {"-----------url_params---------url_paramsU"}},
      {12, false, {"FeihuoPcChannelID pay url_params", "FeihuoPcChannelID pay url:U"}},
      {14, false, {"Game9houPcChannelID pay url_params", "Game9houPcChannelID pay url:U"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    Session().sChannelID = c.channel;
    Session().sIsMicroClient = c.micro;
    // A new capture per case, so lines from the previous channel are not read.
    LogCapture log;
    Present(R"({"ext":"{\"url_params\":\"U\"}"})");
    std::vector<std::string> lines = log.Lines();
    // The first two lines are common to every channel: a header and the raw url_params value. They
    // are checked, then dropped before the channel's own lines.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "--------------------------------url_params");
    EXPECT_EQ(lines[1], "U");
    lines.erase(lines.begin(), lines.begin() + 2);
    // The module line names the popup library's file where the channel has one.
    if (c.channel <= 12) {
      ASSERT_FALSE(lines.empty());
      EXPECT_THAT(lines[0], HasSubstr("TolvaPay.dll"));
      lines.erase(lines.begin());
    }
    // Then the channel's lines; step report lines of the API client follow.
    lines.resize(std::min(lines.size(), c.lines.size()));
    EXPECT_EQ(lines, c.lines);
  }
}

// Four broken inputs: no ext, ext as an object instead of text, ext that does not parse, and ext
// without url_params. Each answers the order with code 200 and a failure message.
TEST_F(PayPageTest, BrokenPayPageParametersAnswerTheOrderAsFailedAndShowNothing) {
  Load({kPopup});
  Session().sChannelID = 5;
  for (const char* data : {R"({})", R"({"ext":{"url_params":"U"}})", R"({"ext":"{"})", R"({"ext":"{\"a\":1}"})"}) {
    SCOPED_TRACE(data);
    // Cleared per variant, so each must produce exactly one answer of its own.
    RecordedAnswers().clear();
    Present(data);
    EXPECT_THAT(RecordedAnswers(), ElementsAre(PayAnswerOf(200, L"下单失败")));
  }
  // Checked after all variants: none of them reached the popup or sent a step.
  EXPECT_THAT(record_.Lines(), IsEmpty());
  EXPECT_THAT(Steps(), IsEmpty());
}

// ---- channel 1: the hall's embedded dialog ------------------------------------

#ifndef QONET_HALL_PROTOCOL_EXE
#error "QONET_HALL_PROTOCOL_EXE must name the hall protocol stand-in"
#endif

// Registers the hall protocol stand-in for "qqgameprotocol:" in this prefix
// (Wine reads scheme handlers from HKLM only).
void RegisterHallProtocol() {
  // Turns the build's path into a Windows path on drive Z: with backslashes. Each byte is widened
  // one by one to a wchar_t.
  std::wstring exe = L"Z:";
  for (char c : std::string(QONET_HALL_PROTOCOL_EXE)) exe += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  // The quoted executable followed by "%1", where the shell substitutes the whole protocol URL.
  const std::wstring command = L"\"" + exe + L"\" \"%1\"";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\qqgameprotocol", 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // An empty "URL Protocol" value marks the key as a URL scheme. The size of one wchar_t covers
  // only the terminator of the empty string.
  RegSetValueExW(key, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\qqgameprotocol\\shell\\open\\command", 0,
                            nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The byte count includes the terminating null, as REG_SZ data expects.
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// The stand-in runs as a process of its own: wait for its line.
std::string WaitForHallLine(const FakeRecord& record) {
  // Polls up to 200 times, 100 ms apart, for about 20 seconds in all. An empty result means the
  // handler never wrote its line.
  for (int i = 0; i < 200; ++i) {
    for (const auto& line : record.Lines()) {
      // rfind with position 0 is a prefix test: it matches only at the start of the line.
      if (line.rfind("hall_protocol ", 0) == 0) return line;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

// The pay object's command for url and the channel data's ids O/K.
std::string HallCommand(const std::string& url, const std::string& openkey) {
  // Builds the pay object in the member order the presenter emits, so the text comparison works.
  // It is then URI-encoded to form the param of the hall page.
  const std::string payObject = R"({"action":"buy","sandbox":1,"appid":"A1","goodstokenurl":")" + url +
                                R"(","openid":"OID","openkey":")" + openkey + R"("})";
  // The encoder's result is owned here and released with std::free when the pointer goes out of
  // scope.
  std::unique_ptr<char, decltype(&std::free)> encoded(EncodeURIComponent(payObject.c_str()), &std::free);
  return "qqgameprotocol:///openembedwebdialog Caption=支付 Width=800 Height=680 New=1 Url=https://" + HallPayHost() +
         "/midaspay/?param=" + std::string(encoded.get());
}

// ext text with url_params, sandbox 1 and channel_appid A1. These become goodstokenurl, sandbox
// and appid in the pay object.
std::string HallData(const std::string& url) {
  return R"({"ext":"{\"url_params\":\")" + url + R"(\",\"sandbox\":1,\"channel_appid\":\"A1\"}"})";
}

TEST_F(PayPageTest, TheHallsProtocolHandlerGetsTheDialogCommandWithTheKey) {
  RegisterHallProtocol();
  Session().sChannelID = 1;
  const std::string url = "https://pay.example/goods?token=t1&o=O1";
  // The channel data supplies openid OID and openkey OKEY. pfkey and port do not appear in the
  // expected command.
  Present(HallData(url).c_str(), "id=OID&key=OKEY&pfkey=PK&port=9000");
  const std::string line = WaitForHallLine(record_);
  ASSERT_FALSE(line.empty()) << "the protocol handler was not started";
  EXPECT_NE(line.find(HallCommand(url, "OKEY")), std::string::npos) << line;
  EXPECT_EQ(Steps(), std::vector<std::string>{"70"});
  EXPECT_THAT(RecordedAnswers(), IsEmpty());
}

TEST_F(PayPageTest, ALongHallCommandIsPassedOnWholeAndLoggedWithTheKeyHidden) {
  std::vector<std::wstring> opened;
  // Captures the command instead of launching a handler, so its full length can be compared.
  SetHallCommandOpenerForTest([&opened](const std::wstring& command) { opened.push_back(command); });
  Session().sChannelID = 1;
  // 1200 extra characters push the command past 1024, which the check at 254 confirms.
  const std::string url = "https://pay.example/goods?item=" + std::string(1200, 'a');
  LogCapture log;
  Present(HallData(url).c_str(), "id=OID&key=OKEY&pfkey=PK&port=9000");
  // Reset before any ASSERT, so a failing check cannot leave the opener installed for later tests.
  SetHallCommandOpenerForTest(nullptr);

  const std::string command = HallCommand(url, "OKEY");
  EXPECT_GT(command.size(), 1024u);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(base::WideToUtf8(opened[0]), command);
  EXPECT_EQ(Steps(), std::vector<std::string>{"70"});

  // No log line may contain the key. The presenter's three own lines (object, encoded object,
  // command) are collected in order.
  std::vector<std::string> own;
  for (const auto& logged : log.Lines()) {
    EXPECT_EQ(logged.find("OKEY"), std::string::npos) << logged;
    if (logged.rfind("start pay11", 0) == 0 || logged.rfind("ShellExecute:", 0) == 0) own.push_back(logged);
  }
  // The same object with openkey masked as "***". The expected log lines show the object, its
  // encoding and the command, all masked.
  const std::string hidden = R"({"action":"buy","sandbox":1,"appid":"A1","goodstokenurl":")" + url +
                             R"(","openid":"OID","openkey":"***"})";
  std::unique_ptr<char, decltype(&std::free)> hiddenEncoded(EncodeURIComponent(hidden.c_str()), &std::free);
  EXPECT_THAT(own, ElementsAre("start pay11:" + hidden, "start pay11msg:" + std::string(hiddenEncoded.get()),
                               "ShellExecute:" + HallCommand(url, "***")));
}

TEST_F(PayPageTest, HallPayObjectLeavesOutWhatTheAnswerLacks) {
  std::vector<std::wstring> opened;
  SetHallCommandOpenerForTest([&opened](const std::wstring& command) { opened.push_back(command); });
  Session().sChannelID = 1;
  // Only a port in the channel data, and only url_params in ext. The object therefore keeps just
  // action and goodstokenurl, and the expected param is its encoded form.
  Present(R"({"ext":"{\"url_params\":\"U\"}"})", "port=9000");
  SetHallCommandOpenerForTest(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_THAT(base::WideToUtf8(opened[0]), ::testing::EndsWith("/midaspay/?param=" +
                                                            std::string("%7B%22action%22%3A%22buy%22%2C%22goodstokenurl%22%3A%22U%22%7D")));
}

// ---- channel 7: the 360 pay kit and its QR-code page ---------------------------

class Pay360PageTest : public PayPageTest {
 protected:
  // Channel 7 shows its QR page through the popup fake, so that is loaded before the kit. Each
  // test needs the kit bound; kLoaded is required.
  void SetUp() override {
    PayPageTest::SetUp();
    Session().sChannelID = 7;
    Load({kPopup});
    ASSERT_EQ(Load360PaySdkFrom(FakeChannelPath(L"pay360", L"360Lysdk64.dll")), Sdk360LoadResult::kLoaded);
  }
  // Releases the kit before the base resets the session and channels.
  void TearDown() override {
    Release360PaySdk();
    PayPageTest::TearDown();
  }
  // data with ext members (JSON text without braces) and the data's order id.
  static std::string Data(const std::string& extMembers, const std::string& orderId = R"("order_id":"O7",)") {
    std::string ext = "{\"url_params\":\"https://pay.example/qr?link=\"" + (extMembers.empty() ? "" : "," + extMembers) + "}";
    std::string escaped;
    for (char c : ext) {
      if (c == '"') escaped += '\\';
      escaped += c;
    }
    return "{" + orderId + R"("ext":")" + escaped + "\"}";
  }
  // Keeps only the kit's pay-call lines, leaving out popup and callback lines.
  std::vector<std::string> PayLines() const {
    std::vector<std::string> lines;
    for (const auto& line : record_.Lines()) {
      if (line.rfind("SDK360_Pay ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  // Set for the fixture's lifetime. The expected popup URL at 328 carries this link
  // percent-encoded after "link=".
  ScopedEnv link_{L"FAKE_360PAY_LINK", L"https://qr.test/p?id=1&t=2"};
};

// A fractional amount: 1999.9 is recorded as amount=1999, cut toward zero.
const std::string kFullExt = R"("amount":1999.9,"user_id":"u1","product_id":"p1","product_desc":"60钻石")";

TEST_F(Pay360PageTest, TheOrderRecordCarriesEveryFieldAndTheQrPageOpensAt800By600) {
  // The record's time= must fall within 60 seconds after this moment.
  const long long before = std::time(nullptr);
  Present(Data(kFullExt).c_str());
  const std::vector<std::string> lines = record_.Lines();
  // Exactly two fake lines, in order: the kit's pay call, then the popup.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], HasSubstr("SDK360_Pay size=3380 order=O7 amount=1999 time="));
  EXPECT_THAT(lines[0], HasSubstr(" user=u1 product=p1 desc=60钻石 tail_zero=1 response_size=4380 response_zero=1 "));
  const long long time = std::stoll(lines[0].substr(lines[0].find("time=") + 5));
  EXPECT_GE(time, before);
  EXPECT_LE(time, before + 60);
  EXPECT_EQ(lines[1], Shown(800, 600, "https://pay.example/qr?link=https%3A%2F%2Fqr%2Etest%2Fp%3Fid%3D1%26t%3D2"));
  EXPECT_EQ(Steps(), std::vector<std::string>{"70"});
  EXPECT_THAT(RecordedAnswers(), IsEmpty());
}

TEST_F(Pay360PageTest, AStringAmountAndAnEmptyDescriptionAreAccepted) {
  LogCapture log;
  // A string amount is accepted: "600.7" is logged as a string and recorded as 600. An empty
  // description is accepted, with a warning logged.
  Present(Data(R"("amount":"600.7","user_id":"u1","product_id":"p1","product_desc":"")").c_str());
  ASSERT_EQ(PayLines().size(), 1u);
  EXPECT_THAT(PayLines()[0], HasSubstr(" amount=600 "));
  EXPECT_THAT(PayLines()[0], HasSubstr(" desc= tail_zero=1"));
  const std::vector<std::string> logged = log.Lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "amount (string): 600.7"), logged.end());
  EXPECT_NE(std::find(logged.begin(), logged.end(), "警告：'product_desc' 未找到或为空，将使用默认值。"), logged.end());
}

TEST_F(Pay360PageTest, AKitErrorShowsNothing) {
  // The fake kit fails with code 5. The pay call is still recorded, but no popup, step or answer
  // follows, and the code is logged.
  ScopedEnv error(L"FAKE_360PAY_ERRNO", L"5");
  LogCapture log;
  Present(Data(kFullExt).c_str());
  EXPECT_EQ(PayLines().size(), 1u);
  EXPECT_EQ(record_.Lines().size(), 1u) << "no popup";
  EXPECT_THAT(Steps(), IsEmpty());
  EXPECT_THAT(RecordedAnswers(), IsEmpty());
  const std::vector<std::string> logged = log.Lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "订单生成失败，错误码: 5"), logged.end());
}

TEST_F(Pay360PageTest, MissingOrUnfitValuesPlaceNo360Order) {
  // 40 characters, one more than the 39 the record takes.
  const std::string longId(40, 'u');
  const struct {
    const char* name;
    std::string data;
    const char* logLine;  // nullptr: only the refusal of the record
    const char* neverLogged = nullptr;  // the refused value's "set" line
  } cases[] = {
      {"no order id", Data(kFullExt, ""), "错误：在 JSON 数据中未找到 'order_id'。"},
      {"no amount", Data(R"("user_id":"u1","product_id":"p1")"), "错误：在 JSON 数据中未找到 'amount'。"},
      {"amount of another type", Data(R"("amount":true,"user_id":"u1","product_id":"p1")"),
       "错误：'amount' 既不是字符串也不是数字。"},
      {"amount beyond 32 bits", Data(R"("amount":3000000000,"user_id":"u1","product_id":"p1")"), nullptr},
      {"no user id", Data(R"("amount":5,"product_id":"p1")"), "错误：在 JSON 数据中未找到 'user_id'。"},
      {"no product id", Data(R"("amount":5,"user_id":"u1")"), "错误：在 JSON 数据中未找到 'product_id'。"},
      {"order id too long for the record", Data(kFullExt, R"("order_id":")" + longId + R"(",)"),
       "360 SDK: order id too long (40 characters, at most 39), not passed on", "订单 ID 设置成功。"},
      {"user id too long for the record", Data(R"("amount":5,"user_id":")" + longId + R"(","product_id":"p1")"),
       "360 SDK: user id too long (40 characters, at most 39), not passed on", "用户 ID 设置成功。"},
      {"product id too long for the record", Data(R"("amount":5,"user_id":"u1","product_id":")" + longId + R"(")"),
       "360 SDK: product id too long (40 characters, at most 39), not passed on", "商品 ID 设置成功。"},
  };
  // Each case checks its own log line. The amount case beyond 32 bits has no log line, and
  // 3000000000 exceeds INT32_MAX.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Present(c.data.c_str());
    const std::vector<std::string> logged = log.Lines();
    if (c.logLine != nullptr) {
      EXPECT_NE(std::find(logged.begin(), logged.end(), c.logLine), logged.end());
    }
    if (c.neverLogged != nullptr) {
      EXPECT_EQ(std::find(logged.begin(), logged.end(), c.neverLogged), logged.end());
    }
  }
  // Checked after all cases: none reached the kit or the popup, none sent a step, and none
  // answered the game.
  EXPECT_THAT(record_.Lines(), IsEmpty());
  EXPECT_THAT(Steps(), IsEmpty());
  EXPECT_THAT(RecordedAnswers(), IsEmpty());
}

TEST_F(Pay360PageTest, AnUnboundPayEntryIsNeverCalled) {
  // With the kit released before presenting, the pay entry is unbound and must not be called.
  Release360PaySdk();
  Present(Data(kFullExt).c_str());
  EXPECT_THAT(record_.Lines(), IsEmpty());
  EXPECT_THAT(Steps(), IsEmpty());
}

TEST_F(Pay360PageTest, TheKitsStatusCallbackFromItsOwnThreadOnlyLogs) {
  ScopedEnv status(L"FAKE_360PAY_STATUS", L"1");
  // Ticket -1 is read as 4294967295 by the kit's unsigned ticket.
  ScopedEnv ticket(L"FAKE_360PAY_TICKET", L"-1");  // 4294967295 as the kit's unsigned ticket
  LogCapture log;
  Present(Data(kFullExt).c_str());
  const std::vector<std::string> expected = {"支付状态回调 - 订单号(dwTicket): 4294967295", "支付状态(iOderStatus): 1",
                                             "支付渠道(iPayChanel): 3", "支付成功"};
  std::vector<std::string> seen;
  // The callback runs on the kit's thread, so this polls up to 100 times, 50 ms apart, about 5
  // seconds. Each pass restarts from the first callback header.
  for (int i = 0; i < 100 && seen.size() < expected.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    seen.clear();
    const std::vector<std::string> logged = log.Lines();
    auto first = std::find(logged.begin(), logged.end(), expected[0]);
    seen.assign(first, logged.end());
  }
  // Trims trailing lines. If fewer arrived, the comparison fails.
  seen.resize(std::min(seen.size(), expected.size()));
  EXPECT_EQ(seen, expected);
  bool otherThread = false;
  for (const auto& line : record_.Lines()) {
    if (line.rfind("status callback from thread=", 0) == 0) {
      // The fake records its thread id after the 28-character prefix, and the last such line
      // decides the result.
      otherThread = std::stoul(line.substr(28)) != GetCurrentThreadId();
    }
  }
  EXPECT_TRUE(otherThread);
  EXPECT_THAT(RecordedAnswers(), IsEmpty());
}

// Called directly, it always logs three header lines. Only statuses 1, 2 and 6 add a fourth line.
TEST(PayStatusCallBack, StatusesOneTwoAndSixAddTheirMeaning) {
  const struct {
    int status;
    std::vector<std::string> tail;
  } cases[] = {{1, {"支付成功"}}, {2, {"支付失败"}}, {6, {"二维码失效"}}, {3, {}}, {0, {}}};
  for (const auto& c : cases) {
    LogCapture log;
    payStatusCallBack(77, c.status, 2);
    std::vector<std::string> expected = {"支付状态回调 - 订单号(dwTicket): 77",
                                         "支付状态(iOderStatus): " + std::to_string(c.status), "支付渠道(iPayChanel): 2"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(log.Lines(), expected) << c.status;
  }
}

// ---- channel 11: iQIYI --------------------------------------------------------

class IqiyiPayPageTest : public PayPageTest {
 protected:
  void SetUp() override {
    PayPageTest::SetUp();
    // Channel 11 for every test of this fixture.
    Session().sChannelID = 11;
  }
  // The loader found the file beside the program; its SDK is bound from
  // variant as initialisation binds it.
  static void Bind(IqiyiLoader& loader, const wchar_t* variant) {
    // The loader looks beside a program path inside the fake's directory. The init call's user u1,
    // game 7 and server 3 then appear in each Pay line.
    ASSERT_TRUE(loader.LoadIqiyiDllForProgram(FakeChannelPath(L"iqiyi", L"game.exe")));
    const std::wstring path = FakeChannelPath(variant, L"iqiyi_clientgame_sdk.dll");
    IqiyiInitGameSdk(loader.Manager(), std::string(path.begin(), path.end()).c_str(), "u1", 7, "sg", 3);
  }
  // Frees the module and nulls the handle, so unbinding an unbound loader, or the same loader
  // twice, does nothing.
  static void Unbind(IqiyiLoader& loader) {
    if (loader.Manager().hModule != nullptr) FreeLibrary(loader.Manager().hModule);
    loader.Manager().hModule = nullptr;
  }
  void TearDown() override {
    Unbind(loader_);
    PayPageTest::TearDown();
  }
  // Takes a loader so failure cases can use a fresh one instead of the fixture's.
  void Pay(const char* dataJson, IqiyiLoader& loader) {
    CJsonPtr data(cJSON_Parse(dataJson));
    PresentIqiyiPay(data.get(), loader, PayGameLine());
  }
  void Pay(const char* dataJson) { Pay(dataJson, loader_); }
  std::vector<std::string> PayCalls() const {
    std::vector<std::string> lines;
    for (const auto& line : record_.Lines()) {
      if (line.rfind("Pay ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  IqiyiLoader loader_;
};

// Amounts arrive in fen and are paid in yuan: 1050 becomes 10.5, "1000" becomes 10, and 1005
// becomes 10.05. The order id is passed twice. Each pay sends step "70" and answers code 0.
TEST_F(IqiyiPayPageTest, PaysTheAmountInYuanThenAnswersSuccess) {
  Bind(loader_, L"iqiyi");
  Pay(R"({"order_id":"O11","amount":1050})");
  Pay(R"({"order_id":"O12","amount":"1000"})");
  Pay(R"({"order_id":"O13","amount":1005})");
  EXPECT_THAT(PayCalls(), ElementsAre("Pay user=u1 game=7 server=3 money=10.5 order=O11 order2=O11",
                                      "Pay user=u1 game=7 server=3 money=10 order=O12 order2=O12",
                                      "Pay user=u1 game=7 server=3 money=10.05 order=O13 order2=O13"));
  EXPECT_THAT(Steps(), ElementsAre("70", "70", "70"));
  const GameAnswer paid = PayAnswerOf(0, L"支付成功");
  EXPECT_THAT(RecordedAnswers(), ElementsAre(paid, paid, paid));
}

TEST_F(IqiyiPayPageTest, AFailingPayEntryIsStillReportedAsPaid) {
  Bind(loader_, L"iqiyi");
  // The fake's pay entry returns -5. The answer is still success, and only the log shows the
  // result.
  ScopedEnv result(L"FAKE_IQIYI_PAY", L"-5");
  LogCapture log;
  Pay(R"({"order_id":"O11","amount":1050})");
  EXPECT_THAT(RecordedAnswers(), ElementsAre(PayAnswerOf(0, L"支付成功")));
  const std::vector<std::string> logged = log.Lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "iQiyi PC PAY result: -5"), logged.end());
}

// Parameter errors and load errors both answer code 200, but with different messages. Neither
// calls Pay or sends a step.
TEST_F(IqiyiPayPageTest, FailuresAnswerTheGameAndOpenNothing) {
  const struct {
    const char* name;
    const wchar_t* bind;  // nullptr: the library is not there
    const char* data;
    const wchar_t* msg;
  } cases[] = {
      {"no order id", L"iqiyi", R"({"amount":1050})", L"支付失败，参数错误"},
      {"no amount", L"iqiyi", R"({"order_id":"O1"})", L"支付失败，参数错误"},
      {"amount of another type", L"iqiyi", R"({"order_id":"O1","amount":[1]})", L"支付失败，参数错误"},
      {"library missing", nullptr, R"({"order_id":"O1","amount":1050})", L"支付失败，加载SDK失败"},
      {"Pay entry missing", L"iqiyi_no_pay", R"({"order_id":"O1","amount":1050})", L"支付失败，加载SDK失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedAnswers().clear();
    NewPlatform();
    // A local loader, so a case without a library starts unbound.
    IqiyiLoader loader;
    if (c.bind != nullptr) Bind(loader, c.bind);
    Pay(c.data, loader);
    // Unbound before the next case binds another fake.
    Unbind(loader);
    EXPECT_THAT(RecordedAnswers(), ElementsAre(PayAnswerOf(200, c.msg)));
    EXPECT_THAT(PayCalls(), IsEmpty());
    EXPECT_THAT(Steps(), IsEmpty());
  }
}

TEST_F(IqiyiPayPageTest, OpenPayPageUsesTheProcessLoaderWhichFindsNoLibraryHere) {
  // Present goes through the process's own loader, which has no library bound in this test. The
  // answer is therefore the load-failure message.
  Present(R"({"order_id":"O1","amount":1050,"ext":"{\"url_params\":\"U\"}"})");
  EXPECT_THAT(RecordedAnswers(), ElementsAre(PayAnswerOf(200, L"支付失败，加载SDK失败")));
  EXPECT_THAT(Steps(), IsEmpty());
}

}  // namespace
