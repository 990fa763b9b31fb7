// QO_EXIT in-process: the logout report, the popups and the timers. The
// launcher start needs its own program folder and runs in the scenarios.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "answer_recorder.h"
#include "channels/channel_table.h"
#include "fake_channels.h"
#include "channels/tarno_exit.h"
#include "flows/login_timer.h"
#include "log_capture.h"
#include "platform_stub.h"
#include "qonet.h"
#include "scoped_main_window.h"
#include "session/session.h"

namespace {

// A missing or non-string member gives "<not a string>", so a failed expectation can be told apart
// from an empty string.
std::string Member(const SentRequest* request, const char* name) {
  const char* value = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(request->object.get(), name));
  return value ? value : "<not a string>";
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void CALLBACK IdleTimerProc(HWND, UINT, UINT_PTR, DWORD) {}

class ExitTest : public ::testing::Test {
 protected:
  // Session, channels and the common-parameter cache are cleared before answers are recorded, so
  // no test sees state left by another.
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
    StartRecordingAnswers();
  }
  void TearDown() override {
    // The timer is stopped and the callback dropped before the reset, so nothing a test armed or
    // registered outlives it.
    StopLoginTimer();
    RegisterCallback(nullptr);
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
  }
  PlatformStub platform_;
};

TEST_F(ExitTest, LoggedInWithALastRoleReportsItsLogout) {
  SdkSession& s = Session();
  s.sIsLogined = true;
  s.sUserId = "u1";
  s.sLastRoleInfo = R"({"server_id":"s1","server_name":"一服","role_id":"r1","role_name":"勇者","role_level":10,)"
                    R"("vip_level":1,"guild_name":"g","guild_id":"gid","balance":"12","event_type":"3","user_id":"u1"})";
  // A failing code of 50 shows that the exit reports the failure and still goes on.
  platform_.Script("role", "logout", {R"({"code":50,"msg":"已下线"})"});
  LogCapture log;
  QO_EXIT();
  auto sent = platform_.Requests("role", "logout");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Member(sent[0], "event_type"), "5");
  EXPECT_EQ(Member(sent[0], "role_name"), "勇者");
  EXPECT_EQ(Member(sent[0], "user_id"), "u1");
  // A failed report is answered as a role report; the exit goes on.
  EXPECT_EQ(RecordedAnswers(), (std::vector<GameAnswer>{{"QO_UPLOAD_ROLE", 50, "已下线", ""}}));
  const auto lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  // The banner is always the first line, even before the report is attempted.
  EXPECT_EQ(lines[0], "--------------------------------QO_EXIT");
  EXPECT_TRUE(HasLine(lines, R"(QO_EXIT: 自动上报 event_type=5 -----{"server_id":"s1","server_name":"一服",)"
                             R"("role_id":"r1","role_name":"勇者","role_level":10,"vip_level":1,"guild_name":"g",)"
                             R"("guild_id":"gid","balance":"12","event_type":"5","user_id":"u1"})"));
  EXPECT_EQ(s.sLastRoleInfo.find(R"("event_type":"3")") != std::string::npos, true);  // unchanged
}

// The report is skipped when either condition fails: the user is not logged in, or no last role is
// stored. The log line names both values.
TEST_F(ExitTest, WithoutLoginOrLastRoleNothingIsReported) {
  const struct {
    bool logged;
    const char* lastRole;
    const char* line;
  } cases[] = {
      {true, "", "QO_EXIT: 跳过自动上报 event_type=5, sIsLogined=true sLastRoleInfo.empty=true"},
      {false, R"({"server_id":"s"})", "QO_EXIT: 跳过自动上报 event_type=5, sIsLogined=false sLastRoleInfo.empty=false"},
      {false, "", "QO_EXIT: 跳过自动上报 event_type=5, sIsLogined=false sLastRoleInfo.empty=true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Session().sIsLogined = c.logged;
    Session().sLastRoleInfo = c.lastRole;
    LogCapture log;
    QO_EXIT();
    EXPECT_TRUE(HasLine(log.Lines(), c.line));
  }
  // None of the three cases sent any request or produced any answer.
  EXPECT_TRUE(platform_.Requests().empty());
  EXPECT_TRUE(RecordedAnswers().empty());
}

TEST_F(ExitTest, ClosesThePopupsOnlyOfALoadedPopupLibrary) {
  // The library must not be loaded yet, or the first half would not test the unloaded case.
  ASSERT_EQ(GetModuleHandleW(L"TolvaPay.dll"), nullptr);
  {
    FakeRecord record;
    LogCapture log;
    QO_EXIT();
    EXPECT_EQ(GetModuleHandleW(L"TolvaPay.dll"), nullptr);  // exit never loads it
    EXPECT_EQ(record.Text(), "");
    EXPECT_FALSE(HasLine(log.Lines(), "QO_EXIT: calling TolvaPay CloseAllWindow"));
  }
  FakeRecord record;
  // Once the test itself has loaded the library, the exit calls CloseAllWindow in it exactly once.
  ScopedLibrary popup(FakeChannelPath(L"popup", L"TolvaPay.dll"));
  ASSERT_NE(popup.get(), nullptr);
  LogCapture log;
  QO_EXIT();
  EXPECT_EQ(record.Lines(), std::vector<std::string>{"CloseAllWindow"});
  EXPECT_TRUE(HasLine(log.Lines(), "QO_EXIT: calling TolvaPay CloseAllWindow"));
}

// An exit the game calls from the logout report's answer does the rest; the
// outer one stops there instead of doing it twice.
TEST_F(ExitTest, AnExitInsideTheLogoutAnswerEndsTheOuterOne) {
  SdkSession& s = Session();
  s.sIsLogined = true;
  s.sUserId = "u1";
  s.sLastRoleInfo = R"({"server_id":"s1","server_name":"S","role_id":"r1","role_name":"n","role_level":10,)"
                    R"("vip_level":1,"guild_name":"g","guild_id":"gid","balance":"12","event_type":"3"})";
  FakeRecord record;
  ScopedLibrary popup(FakeChannelPath(L"popup", L"TolvaPay.dll"));
  ASSERT_NE(popup.get(), nullptr);
  // The nested exit runs from inside the role answer. The single CloseAllWindow line and the
  // single logout request show the outer exit did not repeat the work.
  CallInsideNextAnswer("QO_UPLOAD_ROLE", [] { QO_EXIT(); });
  QO_EXIT();
  EXPECT_EQ(record.Lines(), std::vector<std::string>{"CloseAllWindow"});
  EXPECT_EQ(platform_.Requests("role", "logout").size(), 1u);
}

TEST_F(ExitTest, StopsTheLoginTimerOnTheChannelsThatHaveOne) {
  ScopedMainWindow window;
  for (int channel : {1, 3, 7}) {
    SCOPED_TRACE(channel);
    Session().sChannelID = channel;
    ArmLoginTimer(60000, IdleTimerProc);
    ASSERT_TRUE(CurrentLoginTimer().armed);
    QO_EXIT();
    EXPECT_FALSE(CurrentLoginTimer().armed);
    // KillTimer failing shows that the window's timer is really gone, and not only the armed flag.
    EXPECT_FALSE(KillTimer(window.get(), SDK_TIMER_ID));
  }
}

TEST_F(ExitTest, GameNamesThatAreNotPlainFileNamesAreRefused) {
  const struct {
    const wchar_t* name;
    bool plain;
  } cases[] = {{L"mirn", true},     {L"my game", true}, {L"游戏", true},  {L"a.b", true},   {L"", false},
               {L"..\\x", false},   {L"..", false},     {L"a\\b", false}, {L"a/b", false},  {L"c:x", false},
               {L"a\tb", false},    {L"a\nb", false},   {L"x..y", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPlainGameName(c.name), c.plain) << base::WideToUtf8(c.name);
  EXPECT_EQ(std::wstring(kExitCommandParameter), L"{\\\"type\\\":1}");
  EXPECT_EQ(std::wstring(kExitCommandParameter).size(), 12u);
}

}  // namespace
