// QO_LOGIN through the export, against the recording platform stand-in.
#include "flows/login.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "answer_recorder.h"
#include "channels/channel_table.h"
#include "channels/game360.h"
#include "channels/xunlei.h"
#include "fake_channels.h"
#include "flows/login_rules.h"
#include "flows/login_timer.h"
#include "platform_api/scramble.h"
#include "log_capture.h"
#include "platform_stub.h"
#include "qonet.h"
#include "scoped_main_window.h"
#include "session/session.h"
#include "session/system_clock.h"

namespace {

// kT0 is the same tick count as the rules test's last. kMinute is 60 × 10,000,000 ticks, so 60 *
// kMinute is exactly one hour.
constexpr int64_t kT0 = 17000000000000000LL;
constexpr int64_t kMinute = 600000000LL;

// The default scripted user/login answer: its data is passed to the game as-is and gives user id
// u100.
const char kLoginOk[] = R"({"code":0,"msg":"ok","data":{"user_id":"u100","nick":"玩家"}})";

// cJSON_GetStringValue returns null for a missing or non-string member, so such a member shows up
// as "<not a string>" and fails the comparison instead of dereferencing null.
std::string Member(const SentRequest* request, const char* name) {
  const char* value = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(request->object.get(), name));
  return value ? value : "<not a string>";
}

// Each test starts from a fresh session, fresh channel state, an empty common parameter cache, a
// new answer recording and a successful user/login script. TearDown stops the login timer before
// it drops the test clock and the callback, so that nothing of one test reaches the next.
class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
    StartRecordingAnswers();
    // The lambda reads now_ at each call, so a test moves time simply by changing now_ between
    // timer ticks.
    SetClockForTest([this] { return now_; });
    platform_.Script("user", "login", {kLoginOk});
  }
  void TearDown() override {
    StopLoginTimer();
    SetClockForTest(nullptr);
    RegisterCallback(nullptr);
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
  }
  int64_t now_ = kT0;
  PlatformStub platform_;
};

// Shows the order of the success path: step 30 is reported before the request, the game hears
// QO_LOGIN, step 40 follows, then the automatic role report and its own answer.
TEST_F(LoginTest, SuccessAnswersRunsTheHookReportsStep40AndTheRolesLogin) {
  ScopedMainWindow window;
  Session().sChannelID = 1;
  Session().sChannelData = "id=OID&key=OKEY&channel=qqgame";
  QO_LOGIN();
  EXPECT_EQ(TestTimeline(), (std::vector<std::string>{"step 30", "user/login", "answer QO_LOGIN 0", "step 40",
                                                      "role/user_login", "answer QO_UPLOAD_ROLE 0"}));
  EXPECT_EQ(RecordedAnswers(), (std::vector<GameAnswer>{{"QO_LOGIN", 0, "登录成功", R"({"user_id":"u100","nick":"玩家"})"},
                                                        {"QO_UPLOAD_ROLE", 0, "上报成功", ""}}));
  EXPECT_TRUE(Session().sIsLogined);
  EXPECT_EQ(Session().sUserId, "u100");
  // Storing the login time as the last check puts the first hourly check one hour after the login.
  EXPECT_EQ(Session().sLastIsLoginCheck, kT0);
  const LoginTimerState timer = CurrentLoginTimer();
  EXPECT_TRUE(timer.armed);
  EXPECT_EQ(timer.window, window.get());
  EXPECT_EQ(timer.id, SDK_TIMER_ID);
  // 60000 ms is the one-minute tick used on channel 1, whereas channel 3 below arms 10000 ms.
  EXPECT_EQ(timer.elapseMs, 60000u);
  EXPECT_EQ(timer.proc, channelCheckTimerProc);

  auto role = platform_.Requests("role", "user_login");
  ASSERT_EQ(role.size(), 1u);
  EXPECT_EQ(Member(role[0], "event_type"), "1");
  EXPECT_EQ(Member(role[0], "user_id"), "u100");
  // With no role information given, the automatic report sends "0" for server_id and fighting.
  EXPECT_EQ(Member(role[0], "server_id"), "0");
  EXPECT_EQ(Member(role[0], "fighting"), "0");
  // The step reports carry the new user id.
  auto steps = platform_.Requests("client", "sdk_step_report");
  // Step 30 goes out before the answer and so carries an empty user id; step 40 already carries
  // u100.
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(Member(steps[0], "user_id"), "");
  EXPECT_EQ(Member(steps[1], "user_id"), "u100");
}

// The data member of user/login is the printed login data, so parameters the channel does not read
// (channel, gameId) stay out of it.
TEST_F(LoginTest, TheLoginDataTravelsAsTheMemberData) {
  const struct {
    int channel;
    const char* channelData;
    const char* data;
  } cases[] = {
      {1, "channel=qqgame", R"({"openid":"","openkey":"","pf":"qqgame"})"},
      {10, "token=T0&source=S&tcext=E&channel=tarno", R"({"token":"T0","source":"S","tcext":"E"})"},
      {3, "userId=x9&authKey=K&gameId=g", R"({"user_id":"x9","auth_key":"K"})"},
      // A parameter called data is replaced, not sent twice.
      {4, "data=old&ticket=TK", R"({"ticket":"TK"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channelData);
    Session().sChannelID = c.channel;
    Session().sChannelData = c.channelData;
    const size_t before = platform_.Requests("user", "login").size();
    QO_LOGIN();
    // Stops the timer that each successful login arms, so the next case starts with no timer.
    StopLoginTimer();
    auto sent = platform_.Requests("user", "login");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(Member(sent.back(), "data"), c.data);
    int dataMembers = 0;
    // cJSON keeps duplicate names and a lookup finds only the first, so the members are walked to
    // count every one named data.
    for (const cJSON* m = sent.back()->object->child; m != nullptr; m = m->next) dataMembers += std::string(m->string) == "data";
    EXPECT_EQ(dataMembers, 1);
  }
}

// Every fault yields exactly one QO_LOGIN answer and nothing after it: no step 40, no role report,
// no logged-in flag, no timer. A code that is fractional (0.9), tiny (1e-999) or beyond int range
// (1e10) counts as no code at all.
TEST_F(LoginTest, EveryPlatformFaultAnswersOnceAndStopsAfterStep30) {
  ScopedMainWindow window;
  const struct {
    const char* fault;
    std::string answer;
    GameAnswer expected;
  } cases[] = {
      {"no answer (down, silent, cut)", "", {"QO_LOGIN", 200, "登陆失败", ""}},
      {"500 page", "<html>Internal Server Error</html>", {"QO_LOGIN", 200, "登陆失败", ""}},
      {"not JSON", "oops", {"QO_LOGIN", 200, "登陆失败", ""}},
      {"no numeric code", R"({"msg":"x","data":{}})", {"QO_LOGIN", 200, "登陆失败", ""}},
      {"code 0.9", R"({"code":0.9,"msg":"ok","data":{"user_id":"u"}})", {"QO_LOGIN", 200, "登陆失败", ""}},
      {"code 1e-999", R"({"code":1e-999,"msg":"ok","data":{"user_id":"u"}})", {"QO_LOGIN", 200, "登陆失败", ""}},
      {"code 1e10", R"({"code":1e10,"msg":"ok","data":{"user_id":"u"}})", {"QO_LOGIN", 200, "登陆失败", ""}},
      {"refused", R"({"code":40001,"msg":"令牌失效"})", {"QO_LOGIN", 40001, "令牌失效", ""}},
      {"success without data", R"({"code":0,"msg":"ok"})", {"QO_LOGIN", 200, "登陆失败", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    ResetSessionForTest();
    ResetChannelsForTest();
    Session().sChannelID = 1;
    // Restarting the recording per case lets the expectation hold only this case's single answer.
    StartRecordingAnswers();
    platform_.Script("user", "login", {c.answer});
    QO_LOGIN();
    EXPECT_EQ(RecordedAnswers(), std::vector<GameAnswer>{c.expected});
    EXPECT_EQ(TestTimeline(), (std::vector<std::string>{"step 30", "user/login", "answer QO_LOGIN " +
                                                                                    std::to_string(c.expected.code)}));
    EXPECT_FALSE(Session().sIsLogined);
    EXPECT_FALSE(CurrentLoginTimer().armed);
  }
}

// A failed login clears only the logged-in flag; the user id from the earlier success stays.
TEST_F(LoginTest, AFailedLoginAfterAGoodOneClearsTheLoggedInFlag) {
  QO_LOGIN();
  ASSERT_TRUE(Session().sIsLogined);
  platform_.Script("user", "login", {"oops"});
  QO_LOGIN();
  EXPECT_FALSE(Session().sIsLogined);
  EXPECT_EQ(Session().sUserId, "u100");
}

TEST_F(LoginTest, UserIdsFromTheAnswer) {
  platform_.Script("user", "login", {R"({"code":0,"data":{"user_id":3000000000}})"});
  QO_LOGIN();
  EXPECT_EQ(Session().sUserId, "3000000000");
  EXPECT_EQ(Member(platform_.Requests("role", "user_login").at(0), "user_id"), "3000000000");

  // No user id in the answer: the stored one stays; with none stored the
  // automatic report fails with its own answer.
  ResetSessionForTest();
  ResetChannelsForTest();
  StartRecordingAnswers();
  platform_.Script("user", "login", {R"({"code":0,"data":{}})"});
  QO_LOGIN();
  // The login itself still succeeds with data "{}", but the role report has no user id and fails
  // with code 200 and its own message.
  EXPECT_EQ(RecordedAnswers(), (std::vector<GameAnswer>{{"QO_LOGIN", 0, "登录成功", "{}"},
                                                        {"QO_UPLOAD_ROLE", 200, "上报失败，未获取到user_id，请先调用QO_LOGIN", ""}}));
}

TEST_F(LoginTest, ASecondLoginReArmsOneTimer) {
  ScopedMainWindow window;
  Session().sChannelID = 1;
  QO_LOGIN();
  QO_LOGIN();
  const LoginTimerState timer = CurrentLoginTimer();
  ASSERT_TRUE(timer.armed);
  EXPECT_EQ(timer.window, window.get());
  StopLoginTimer();
  // Win32 KillTimer returns FALSE when no timer with that id exists on the window, which shows the
  // two logins left a single timer.
  EXPECT_FALSE(KillTimer(window.get(), SDK_TIMER_ID));  // nothing left behind
}

// SetTimer with a null window picks its own id, so a second arming may bring a new id; the old one
// must then already be killed.
TEST_F(LoginTest, WithoutAMainWindowTheSystemsTimerIdIsKilled) {
  Session().sChannelID = 3;
  QO_LOGIN();
  const LoginTimerState first = CurrentLoginTimer();
  ASSERT_TRUE(first.armed);
  EXPECT_EQ(first.window, nullptr);
  EXPECT_EQ(first.elapseMs, 10000u);
  EXPECT_EQ(first.proc, channelCheckTimerProc);
  QO_LOGIN();
  const LoginTimerState second = CurrentLoginTimer();
  ASSERT_TRUE(second.armed);
  if (second.id != first.id) {
    EXPECT_FALSE(KillTimer(nullptr, first.id));  // the first one is gone
  }
  StopLoginTimer();
  EXPECT_FALSE(KillTimer(nullptr, second.id));
}

// Before an hour has passed a tick sends nothing. After that, a refused answer or no answer leaves
// sLastIsLoginCheck as it was, so the next one-minute tick tries again. Only code 0 moves it to
// now_, after which 30 more minutes send nothing.
TEST_F(LoginTest, TheHallsCheckRunsOnceAnHourAndRetriesEveryTickUntilItSucceeds) {
  ScopedMainWindow window;
  Session().sChannelID = 1;
  QO_LOGIN();
  auto checks = [&] { return platform_.Requests("user", "is_login").size(); };
  // The three scripted answers are used in order: a refusal, silence, then success.
  platform_.Script("user", "is_login", {R"({"code":1,"msg":"no"})", "", R"({"code":0})"});

  now_ = kT0 + 59 * kMinute;
  // Calls the timer procedure directly instead of waiting for a WM_TIMER message.
  channelCheckTimerProc(nullptr, WM_TIMER, SDK_TIMER_ID, 0);
  EXPECT_EQ(checks(), 0u);

  now_ = kT0 + 60 * kMinute;
  LogCapture log;
  channelCheckTimerProc(nullptr, WM_TIMER, SDK_TIMER_ID, 0);
  EXPECT_EQ(checks(), 1u);
  EXPECT_EQ(log.Lines().at(0), "Check IsLogin ....");
  EXPECT_EQ(Session().sLastIsLoginCheck, kT0);  // refused: unchanged

  now_ += kMinute;
  channelCheckTimerProc(nullptr, WM_TIMER, SDK_TIMER_ID, 0);  // no answer: unchanged
  EXPECT_EQ(checks(), 2u);
  EXPECT_EQ(Session().sLastIsLoginCheck, kT0);

  now_ += kMinute;
  channelCheckTimerProc(nullptr, WM_TIMER, SDK_TIMER_ID, 0);
  EXPECT_EQ(checks(), 3u);
  EXPECT_EQ(Session().sLastIsLoginCheck, now_);

  now_ += 30 * kMinute;
  channelCheckTimerProc(nullptr, WM_TIMER, SDK_TIMER_ID, 0);
  EXPECT_EQ(checks(), 3u);
  // The game hears nothing of it.
  EXPECT_EQ(RecordedAnswers().size(), 2u);
}

TEST_F(LoginTest, TheXunleiHeartbeatReachesTheLauncherLibrary) {
  FakeRecord record;
  ScopedLibrary xunlei(FakeChannelPath(L"xunlei", L"XLGameLauncher.dll"));
  ASSERT_NE(xunlei.get(), nullptr);
  Session().sChannelID = 3;
  Session().sChannelData = "userId=x9&gameId=g7&authKey=k";
  XunleiIdsForTest().gameId = "g7";
  XunleiIdsForTest().userId = "x9";
  QO_LOGIN();
  // The automatic report: XL_PlayGame with the default server id, XL_Report action 1.
  const auto lines = record.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "XL_PlayGame game=g7 server=0 user=x9");
  // rfind(prefix, 0) == 0 tests only the start of the line, since the params JSON that follows is
  // not fixed here.
  EXPECT_EQ(lines[1].rfind("XL_Report game=g7 user=x9 action=1 params={", 0), 0u) << lines[1];

  channelCheckTimerProc(nullptr, WM_TIMER, SDK_TIMER_ID, 0);
  EXPECT_EQ(record.Lines().back(), "XL_Heartbeat game=g7 user=x9");
}

// Results "3" and "0" from FAKE_QH_USERAUTHENTIC make the login also answer QO_EXIT and call
// QH_Open360Game. Result "1" lets the game go on. In every case the done flag then stops a second
// login from asking again.
TEST_F(LoginTest, The360RealNameCheckRunsOncePerProcess) {
  FakeRecord record;
  ScopedLibrary launcher(FakeChannelPath(L"launcher360", L"360GameLauncher.dll"));
  ASSERT_NE(launcher.get(), nullptr);
  Session().sChannelID = 2;
  for (const wchar_t* result : {L"3", L"0"}) {
    SCOPED_TRACE(base::WideToUtf8(result));
    ScopedEnv env(L"FAKE_QH_USERAUTHENTIC", result);
    // The done flag lasts for the whole process, so each case clears it by hand.
    Game360AuthDoneForTest() = false;
    StartRecordingAnswers();
    const size_t before = record.Lines().size();
    QO_LOGIN();
    EXPECT_EQ(RecordedAnswers(), (std::vector<GameAnswer>{{"QO_LOGIN", 0, "登录成功", R"({"user_id":"u100","nick":"玩家"})"},
                                                          {"QO_EXIT", 0, "退出游戏", ""},
                                                          {"QO_UPLOAD_ROLE", 0, "上报成功", ""}}));
    auto lines = record.Lines();
    // Drops the library calls made before this case, leaving only the two made by its first login.
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "QH_Open360Game");
    // Once per process: a second login asks nothing.
    StartRecordingAnswers();
    QO_LOGIN();
    EXPECT_EQ(RecordedAnswers().size(), 2u);
    EXPECT_EQ(record.Lines().size(), before + 2);
  }
  // Any other result lets the game go on.
  ScopedEnv env(L"FAKE_QH_USERAUTHENTIC", L"1");
  Game360AuthDoneForTest() = false;
  StartRecordingAnswers();
  QO_LOGIN();
  EXPECT_EQ(RecordedAnswers().size(), 2u);
  EXPECT_TRUE(Game360AuthDoneForTest());
}

// The game ends the session from inside an answer of QO_LOGIN: the login
// stops there, with no timer armed and no report sent after the exit.
TEST_F(LoginTest, NothingFollowsAnExitInsideTheGamesCallback) {
  FakeRecord record;
  ScopedLibrary launcher(FakeChannelPath(L"launcher360", L"360GameLauncher.dll"));
  ScopedEnv refused(L"FAKE_QH_USERAUTHENTIC", L"0");
  ScopedMainWindow window;
  // On channels 3 and 1 the game exits inside its QO_LOGIN answer. On channel 2 the refused
  // real-name check asks the game to quit, and the game exits inside that QO_EXIT answer.
  const struct {
    int channel;
    const char* insideAnswer;
    std::vector<std::string> timeline;
  } cases[] = {
      {3, "QO_LOGIN", {"step 30", "user/login", "answer QO_LOGIN 0"}},
      {1, "QO_LOGIN", {"step 30", "user/login", "answer QO_LOGIN 0"}},
      // The 360 real-name check's quit request, answered by the game's exit.
      {2, "QO_EXIT", {"step 30", "user/login", "answer QO_LOGIN 0", "answer QO_EXIT 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    ResetSessionForTest();
    ResetChannelsForTest();
    Session().sChannelID = c.channel;
    StartRecordingAnswers();
    // The exit runs on the calling thread while the named answer is being delivered, which is the
    // case the login must detect.
    CallInsideNextAnswer(c.insideAnswer, [] { QO_EXIT(); });
    LogCapture log;
    QO_LOGIN();
    EXPECT_EQ(TestTimeline(), c.timeline);
    EXPECT_FALSE(CurrentLoginTimer().armed);
    EXPECT_FALSE(KillTimer(window.get(), SDK_TIMER_ID));
    EXPECT_TRUE(platform_.Requests("role", "user_login").empty());
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "QO_LOGIN: the game called QO_EXIT or QO_INIT from its callback, nothing more is done"),
              lines.end());
  }
}

// While the game's callback runs, another of its threads exits and starts
// again (or a second QO_INIT overlaps): that is no call from inside the
// callback, and the login goes on to its role report.
TEST_F(LoginTest, AnExitOnAnotherThreadDoesNotEndTheLogin) {
  Session().sChannelID = 6;
  // The exit runs on another thread that is joined inside the callback. The test expects the login
  // to finish and no "from its callback" line to appear, so only an exit on the thread running the
  // callback counts as coming from inside it.
  CallInsideNextAnswer("QO_LOGIN", [] { std::thread([] { QO_EXIT(); }).join(); });
  LogCapture log;
  QO_LOGIN();
  EXPECT_EQ(TestTimeline(), (std::vector<std::string>{"step 30", "user/login", "answer QO_LOGIN 0", "step 40",
                                                      "role/user_login", "answer QO_UPLOAD_ROLE 0"}));
  const auto lines = log.Lines();
  EXPECT_EQ(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("from its callback") != std::string::npos; }),
            lines.end());
}

// What the platform answers may carry credentials in any form a JSON reader
// takes; none reaches the log in clear: not the raw answer (nor its scrambled
// data, which anyone can restore), not its unscrambled data, not the data
// handed to the game.
TEST_F(LoginTest, NoLogLineShowsASecretOfTheAnswer) {
  // data scrambled as the platform does it, so that it restores to plain
  const auto scrambled = [](const std::string& plain) {
    const std::string ts = "1700000000";
    const std::string r = Base64UrlEncode(plain) + ts;
    const size_t length = r.size(), quarter = length / 4;
    size_t taken = 0;
    // Counts off whole quarters while more than a quarter remains: for a length of 22, the quarter
    // is 5 and taken ends at 20, so d is r rotated left by 20 bytes.
    for (size_t rest = length; rest > quarter; rest -= quarter) taken += quarter;
    const std::string d = r.substr(taken) + r.substr(0, taken);
    EXPECT_EQ(UnscrambleData(d, ts), plain);
    return R"({"code":0,"msg":"ok","data":{"d":")" + d + R"(","ts":")" + ts + R"("}})";
  };
  // S3CRET is hidden differently each time: after a CRLF, under a mixed-case Sign with blanks,
  // under a key with an escaped NUL, twice nested as JSON inside strings, and in scrambled data
  // under openkey.
  const std::string answers[] = {
      "{\"code\":0,\"msg\":\"ok\",\"data\":{\"user_id\":\"u1\",\"ticket\":\r\n\"S3CRET\"}}",
      "{\"code\":0,\"msg\":\"ok\",\"data\":{\"user_id\":\"u1\",\"Sign\"\n :\t\"S3CRET\"}}",
      R"({"code":0,"msg":"ok","data":{"user_id":"u1","token\u0000x":"S3CRET"}})",
      R"({"code":0,"msg":"ok","data":{"user_id":"u1","ext":"{\"inner\":\"{\\\"token\\\":\\\"S3CRET\\\"}\"}"}})",
      scrambled("{\"user_id\":\"u1\",\r\n\"openkey\"\r\n:\r\n\"S3CRET\"}"),
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    ResetSessionForTest();
    ResetChannelsForTest();
    StartRecordingAnswers();
    platform_.Script("user", "login", {answer});
    LogCapture log;
    QO_LOGIN();
    // Checks that the answer was read as a success, so the masking is tested on the full success
    // path.
    ASSERT_EQ(RecordedAnswers().at(0).code, 0);
    const std::string text = log.Text();
    EXPECT_NE(text.find("user/login raw response: "), std::string::npos);
    EXPECT_EQ(text.find("S3CRET"), std::string::npos) << text;
    // The scrambled data as received restores without a key: masked too.
    const size_t d = answer.find(R"("d":")");
    if (d != std::string::npos) {
      // Takes the d value as received, from just past the five characters "d":" up to the next
      // quote.
      const std::string received = answer.substr(d + 5, answer.find('"', d + 5) - d - 5);
      EXPECT_EQ(text.find(received), std::string::npos) << text;
      // The raw response line keeps its shape and its ts, with only d replaced by ***.
      EXPECT_NE(text.find(R"(user/login raw response: {"code":0,"msg":"ok","data":{"d":"***","ts":"1700000000"}})"),
                std::string::npos)
          << text;
    }
  }
}

// Checks that the user id read from the answer and the automatic report (event_type=1, its JSON
// starting with server_id "0") both reach the log.
TEST_F(LoginTest, LogsTheUserIdAndTheAutomaticReport) {
  LogCapture log;
  QO_LOGIN();
  const auto lines = log.Lines();
  auto has = [&](const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has("QO_LOGIN: user_id from response=u100"));
  EXPECT_TRUE(has(R"(QO_LOGIN: 自动上报 event_type=1 -----{"server_id":"0",)"));
}

}  // namespace
