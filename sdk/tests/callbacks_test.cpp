/*
 * Tests the delivery functions that pass answers to the game's registered callback: the type,
 * code, msg, data and channel each one delivers, and the lines it logs. The recording callbacks
 * store a Delivery holding how many log lines existed at call time, which shows whether a function
 * calls the game before or after logging. gInsideCallback runs one action from inside the next
 * delivery, to test calls back into the library. The fixture resets session and channels and
 * registers FirstGame, so tests start with receiver 1.
 */
#include "answers/callbacks.h"
#include "base/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "log_capture.h"
#include "qonet.h"
#include "session/log_prefix.h"
#include "session/session.h"

namespace {

struct Delivery {
  std::wstring type;
  int code;
  std::wstring msg;
  std::wstring data;
  std::wstring channel;
  // 0 means the game was called before the function logged anything; equal to the final line count
  // means it logged everything first.
  size_t logLinesBefore;  // log lines already written when the game was called
  // 1 for FirstGame, 2 for SecondGame, showing which registration received the answer.
  int receiver;
};

std::vector<Delivery> gDeliveries;
// Set only around a delivery being measured; while null, logLinesBefore records 0.
LogCapture* gLog = nullptr;
std::function<void()> gInsideCallback;

// The pending action is moved out and cleared before it runs, so a delivery made from inside it
// does not run it a second time.
void Record(int receiver, const wchar_t* type, int code, const wchar_t* msg, const wchar_t* data,
            const wchar_t* channel) {
  gDeliveries.push_back({type, code, msg, data, channel, gLog != nullptr ? gLog->Lines().size() : 0, receiver});
  if (gInsideCallback) {
    auto inside = std::move(gInsideCallback);
    gInsideCallback = nullptr;
    inside();
  }
}

void FirstGame(const wchar_t* t, int c, const wchar_t* m, const wchar_t* d, const wchar_t* ch) { Record(1, t, c, m, d, ch); }
void SecondGame(const wchar_t* t, int c, const wchar_t* m, const wchar_t* d, const wchar_t* ch) { Record(2, t, c, m, d, ch); }
// Always throws, to check that delivery functions contain exceptions raised by the game.
void ThrowingGame(const wchar_t*, int, const wchar_t*, const wchar_t*, const wchar_t*) {
  throw std::runtime_error("boom");
}

class Delivering : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    gDeliveries.clear();
    gInsideCallback = nullptr;
    RegisterCallback(FirstGame);
  }
  // gLog points at a test-local LogCapture, so it is cleared before that capture is gone.
  void TearDown() override {
    gLog = nullptr;
    gInsideCallback = nullptr;
    ResetSessionForTest();
    ResetChannelsForTest();
  }
};

// The five detail lines each logging type writes, with the channel always empty here. The data
// label has four dashes and the others five.
std::vector<std::string> FiveLines(const std::string& name, const std::string& type, int code, const std::string& msg,
                                   const std::string& data) {
  return {name + " type:回调给游戏type-----" + type, name + " code:回调给游戏code-----" + std::to_string(code),
          name + " msg:回调给游戏msg-----" + msg, name + " data:回调给游戏data----" + data,
          name + " channel:回调给游戏channel-----"};
}

// Appends the one-line summary that follows the detail lines.
std::vector<std::string> Plus(std::vector<std::string> lines, const std::string& last) {
  lines.push_back(last);
  return lines;
}

const std::wstring kMsg = L"失败了";
const std::wstring kData = L"{\"k\":\"v\"}";
const std::string kMsg8 = "失败了";
const std::string kData8 = "{\"k\":\"v\"}";

}  // namespace

// For each type the game is called before anything is logged (logLinesBefore 0). The summaries
// differ: login drops msg, exit is named "QO_EXIT", and chat, UIC filter and the two wanka types
// write only one line. The status and exit functions take no code and deliver 0.
TEST_F(Delivering, EachTypeCallsFirstThenLogs) {
  struct Case {
    std::function<void()> deliver;
    std::wstring type;
    int code;
    std::vector<std::string> lines;
  } cases[] = {
      {[] { loginCallBack(7, kMsg, kData); }, L"QO_LOGIN", 7,
       Plus(FiveLines("loginCallBack", "QO_LOGIN", 7, kMsg8, kData8), "loginCallBack:7" + kData8)},
      {[] { roleCallBack(7, kMsg, kData); }, L"QO_UPLOAD_ROLE", 7,
       Plus(FiveLines("roleCallBack", "QO_UPLOAD_ROLE", 7, kMsg8, kData8), "roleCallBack:7" + kMsg8 + kData8)},
      {[] { payCallBack(-3, kMsg, kData); }, L"QO_PAY", -3,
       Plus(FiveLines("payCallBack", "QO_PAY", -3, kMsg8, kData8), "payCallBack:-3" + kMsg8 + kData8)},
      {[] { userBindPhoneCallBack(200, kMsg, kData); }, L"QO_USER_BIND_PHONE", 200,
       Plus(FiveLines("userBindPhoneCallBack", "QO_USER_BIND_PHONE", 200, kMsg8, kData8),
            "userBindPhoneCallBack:200" + kMsg8 + kData8)},
      {[] { userBindPhoneStatusCallBack(kMsg, kData); }, L"QO_USER_BIND_PHONE_STATUS", 0,
       Plus(FiveLines("userBindPhoneStatusCallBack", "QO_USER_BIND_PHONE_STATUS", 0, kMsg8, kData8),
            "userBindPhoneStatusCallBack:0" + kMsg8 + kData8)},
      {[] { exitCallBack(kMsg, kData); }, L"QO_EXIT", 0,
       Plus(FiveLines("exitCallBack", "QO_EXIT", 0, kMsg8, kData8), "QO_EXIT:0" + kMsg8 + kData8)},
      {[] { chatCallBack(7, kMsg, kData); }, L"QO_REPORT_CHAT", 7, {"chatCallBack code:7 msg:" + kMsg8}},
      {[] { uicFilterCallBack(7, kMsg, kData); }, L"QO_UIC_FILTER", 7,
       {"uicFilterCallBack code:7 msg:" + kMsg8 + " data:" + kData8}},
      {[] { wankaInfoCallBack(7, kMsg, kData); }, L"QO_GET_WANKA_INFO", 7,
       {"wankaInfoCallBack code:7 msg:" + kMsg8 + " data:" + kData8}},
      {[] { wankaReportCallBack(0, kMsg, kData); }, L"QO_REPORT_WANKA", 0,
       {"wankaReportCallBack code:0 msg:" + kMsg8 + " data:" + kData8}},
  };
  for (const auto& c : cases) {
    gDeliveries.clear();
    // A fresh capture per case, so each case's lines are compared alone.
    LogCapture log;
    gLog = &log;
    c.deliver();
    gLog = nullptr;
    // Narrowing each wide character is enough because the type names are ASCII.
    const std::string type8(c.type.begin(), c.type.end());
    ASSERT_EQ(gDeliveries.size(), 1u) << type8;
    const Delivery& d = gDeliveries[0];
    EXPECT_EQ(d.type, c.type);
    EXPECT_EQ(d.code, c.code) << type8;
    EXPECT_EQ(d.msg, kMsg) << type8;
    EXPECT_EQ(d.data, kData) << type8;
    EXPECT_EQ(d.channel, L"") << type8;
    EXPECT_EQ(d.logLinesBefore, 0u) << type8;
    EXPECT_EQ(log.Lines(), c.lines) << type8;
  }
}

// Init is the reverse of the others: it writes all seven lines and then calls the game, passing
// the channel. -11000 after the five-dash label prints as six dashes.
TEST_F(Delivering, InitLogsFirstThenCallsWithTheChannel) {
  LogCapture log;
  gLog = &log;
  initCallBack(-11000, L"初始化失败", L"{\"a\":1}", L"qqgame");
  const std::vector<std::string> expected = {
      "initCallBack-----",
      "qo_callback------",
      "initCallBack type:回调给游戏type-----QO_INIT",
      "initCallBack code:回调给游戏code------11000",
      "initCallBack msg:回调给游戏msg-----初始化失败",
      "initCallBack data:回调给游戏data----{\"a\":1}",
      "initCallBack channel:回调给游戏channel-----qqgame",
  };
  EXPECT_EQ(log.Lines(), expected);
  ASSERT_EQ(gDeliveries.size(), 1u);
  EXPECT_EQ(gDeliveries[0].type, L"QO_INIT");
  EXPECT_EQ(gDeliveries[0].code, -11000);
  EXPECT_EQ(gDeliveries[0].msg, L"初始化失败");
  EXPECT_EQ(gDeliveries[0].data, L"{\"a\":1}");
  EXPECT_EQ(gDeliveries[0].channel, L"qqgame");
  EXPECT_EQ(gDeliveries[0].logLinesBefore, expected.size());
}

TEST_F(Delivering, WithoutCallbackNothingIsDeliveredAndOnlyInitLogs) {
  // With no callback, only init writes its first line; the other functions log nothing at all.
  RegisterCallback(nullptr);
  LogCapture log;
  initCallBack(0, L"m", L"d", L"c");
  loginCallBack(0, L"m", L"d");
  roleCallBack(0, L"m", L"d");
  payCallBack(0, L"m", L"d");
  chatCallBack(0, L"m", L"d");
  uicFilterCallBack(0, L"m", L"d");
  wankaInfoCallBack(0, L"m", L"d");
  wankaReportCallBack(0, L"m", L"d");
  userBindPhoneCallBack(0, L"m", L"d");
  userBindPhoneStatusCallBack(L"m", L"d");
  exitCallBack(kExitGameMessage, L"");
  EXPECT_TRUE(gDeliveries.empty());
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"initCallBack-----"});
}

TEST_F(Delivering, TheLastRegisteredCallbackReceives) {
  LogCapture log;
  loginCallBack(0, L"one", L"");
  RegisterCallback(SecondGame);
  // After SecondGame is registered both login and init go to it, and registering nullptr silences
  // the next answer.
  loginCallBack(0, L"two", L"");
  initCallBack(0, L"three", L"", L"ch");
  RegisterCallback(nullptr);
  loginCallBack(0, L"silenced", L"");
  RegisterCallback(FirstGame);
  chatCallBack(0, L"back", L"");

  ASSERT_EQ(gDeliveries.size(), 4u);
  EXPECT_EQ(gDeliveries[0].receiver, 1);
  EXPECT_EQ(gDeliveries[1].receiver, 2);
  EXPECT_EQ(gDeliveries[1].msg, L"two");
  EXPECT_EQ(gDeliveries[2].receiver, 2);
  EXPECT_EQ(gDeliveries[2].msg, L"three");
  EXPECT_EQ(gDeliveries[3].receiver, 1);
  EXPECT_EQ(gDeliveries[3].msg, L"back");
  // Registering logs nothing: only the deliveries' own lines are there.
  for (const std::string& line : log.Lines()) {
    EXPECT_TRUE(line.rfind("loginCallBack", 0) == 0 || line.rfind("initCallBack", 0) == 0 ||
                line.rfind("qo_callback", 0) == 0 || line.rfind("chatCallBack", 0) == 0)
        << line;
  }
}

// The game gets the whole text; the log, as for any outside text, its first 2 KiB.
TEST_F(Delivering, LongDataArrivesWhole) {
  std::wstring data = L"{\"d\":\"";
  // Every third character is a CJK one of three UTF-8 bytes, so the UTF-8 form is longer than the
  // wide length.
  for (int i = 0; data.size() < 70000; ++i) data += (i % 3 == 0) ? L"游" : L"x";
  data += L"\"}";
  LogCapture log;
  loginCallBack(0, L"", data);
  initCallBack(0, L"", data, L"");
  ASSERT_EQ(gDeliveries.size(), 2u);
  EXPECT_EQ(gDeliveries[0].data, data);
  EXPECT_EQ(gDeliveries[1].data, data);
  const std::vector<std::string> lines = log.Lines();
  const std::string data8 = base::WideToUtf8(data);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "loginCallBack data:回调给游戏data----" + LogPrefix(data8)), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "initCallBack data:回调给游戏data----" + LogPrefix(data8)), lines.end());
  // 2200 leaves room for the label on top of the 2 KiB prefix.
  for (const std::string& line : lines) EXPECT_LT(line.size(), 2200u);
}

TEST_F(Delivering, TheGameMayCallBackIntoTheLibraryFromItsCallback) {
  LogCapture log;
  // Runs inside the outer login delivery: it reads state, delivers a nested chat answer to
  // FirstGame, and only then registers SecondGame.
  gInsideCallback = [] {
    Session().sChannel = "inner";
    EXPECT_STREQ(QO_GET_CHANNEL(), "inner");
    chatCallBack(0, L"nested", L"");
    RegisterCallback(SecondGame);
  };
  loginCallBack(0, L"outer", L"");
  wankaReportCallBack(0, L"after", L"");

  ASSERT_EQ(gDeliveries.size(), 3u);
  EXPECT_EQ(gDeliveries[0].msg, L"outer");
  EXPECT_EQ(gDeliveries[1].msg, L"nested");
  EXPECT_EQ(gDeliveries[1].receiver, 1);
  EXPECT_EQ(gDeliveries[2].receiver, 2);  // registered from inside the callback
  const std::vector<std::string> lines = log.Lines();
  ASSERT_GE(lines.size(), 3u);
  // The nested lines come first because login calls the game before writing its own lines.
  EXPECT_EQ(lines[0], "QO_GET_CHANNEL: inner");
  EXPECT_EQ(lines[1], "chatCallBack code:0 msg:nested");
  EXPECT_EQ(lines[2], "loginCallBack type:回调给游戏type-----QO_LOGIN");  // the outer call finishes afterwards
}

// The game's exception is caught and logged as the function name, "exception caught:" and the
// message; later registrations still deliver.
TEST_F(Delivering, AnExceptionFromTheGameStaysInside) {
  RegisterCallback(ThrowingGame);
  LogCapture log;
  EXPECT_NO_THROW(loginCallBack(0, L"m", L"d"));
  EXPECT_NO_THROW(initCallBack(0, L"m", L"d", L"c"));
  const std::vector<std::string> lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "loginCallBack: exception caught: boom"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "initCallBack: exception caught: boom"), lines.end());
  RegisterCallback(FirstGame);
  loginCallBack(0, L"still", L"");
  ASSERT_EQ(gDeliveries.size(), 1u);
}

TEST_F(Delivering, SecretsAreHiddenInTheLogButNotFromTheGame) {
  LogCapture log;
  const std::wstring data = L"{\"callback_key\":\"S3CRET\",\"uid\":\"1\"}";
  // The game receives callback_key and token intact; only the logged copies are masked.
  initCallBack(0, L"ok", data, L"qqgame");
  loginCallBack(0, L"ok", L"{\"token\":\"T0K\"}");
  ASSERT_EQ(gDeliveries.size(), 2u);
  EXPECT_EQ(gDeliveries[0].data, data);
  EXPECT_EQ(gDeliveries[1].data, L"{\"token\":\"T0K\"}");
  const std::vector<std::string> lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "initCallBack data:回调给游戏data----{\"callback_key\":\"***\",\"uid\":\"1\"}"),
            lines.end());
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("S3CRET"), std::string::npos) << line;
    EXPECT_EQ(line.find("T0K"), std::string::npos) << line;
  }
}
