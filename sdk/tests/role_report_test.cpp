// QO_UPLOAD_ROLE through the export, against the recording platform stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "answer_recorder.h"
#include "channels/channel_table.h"
#include "channels/xunlei.h"
#include "fake_channels.h"
#include "flows/role_report.h"
#include "log_capture.h"
#include "platform_stub.h"
#include "qonet.h"
#include "session/log_prefix.h"
#include "session/session.h"

namespace {

// A role with every member the checks require. event_type is a "%s" slot, so a test can put in a
// bare number or a quoted text.
const char kRole[] =
    R"({"server_id":"s1","server_name":"一服","role_id":"r1","role_name":"勇者","role_level":10,)"
    R"("vip_level":1,"guild_name":"g","guild_id":"gid","balance":"12.50","event_type":%s})";

// Replaces the first "%s" with the raw text as given; callers pass R"("3")" when they want a
// string event.
std::string RoleWithEvent(const std::string& eventType) {
  std::string text = kRole;
  text.replace(text.find("%s"), 2, eventType);
  return text;
}

// Gives "<not a string>" for a member that is absent or is not a string, so an assertion keeps
// those cases apart from an empty string.
std::string Member(const SentRequest* request, const char* name) {
  const char* value = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(request->object.get(), name));
  return value ? value : "<not a string>";
}

// Each test starts from a reset session, reset channels and an empty common-params cache, with
// answers being recorded and session user "u1". The stub member decodes and records every request
// and answers the plain success unless a script says otherwise.
class RoleReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
    StartRecordingAnswers();
    Session().sUserId = "u1";
  }
  // Resets the shared state again so it does not leak into the next suite. The stub's destructor,
  // which removes the transport hook, runs after TearDown.
  void TearDown() override {
    RegisterCallback(nullptr);
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
  }
  // The session a Xunlei launch makes (channel 3) with its two ids.
  static void XunleiSession(std::string gameId, std::string userId) {
    SdkSession& s = Session();
    s.sChannelID = 3;
    XunleiIdsForTest().gameId = std::move(gameId);
    XunleiIdsForTest().userId = std::move(userId);
  }
  PlatformStub platform_;
};

// The answer QO_UPLOAD_ROLE is expected to give, with this code and message and an empty last
// field.
GameAnswer Role(int code, const std::string& msg) { return {"QO_UPLOAD_ROLE", code, msg, ""}; }

// Events 2, 3 and 4 go to the add, login and level actions. A quoted "3", or "3abc", reads as 3
// through its leading digits. Events 6, "0" and -1 still answer success but send nothing and store
// no last role.
TEST_F(RoleReportTest, EachEventGoesToItsActionAndOnlyCreationLevelAndLoginAreKept) {
  const struct {
    std::string eventType;
    const char* action;  // nullptr: no request
    bool kept;
  } cases[] = {{"2", "add", true},    {"3", "login", true},        {R"("3")", "login", true},
               {R"("3abc")", "login", true}, {"4", "level", true}, {"6", nullptr, false},
               {R"("0")", nullptr, false}, {"-1", nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.eventType);
    RecordedAnswers().clear();
    // Clearing the stored role in each round makes kept reflect this call alone.
    Session().sLastRoleInfo.clear();
    // The stub keeps its requests across rounds, so each round checks growth from this count.
    const size_t before = platform_.Requests().size();
    QO_UPLOAD_ROLE(RoleWithEvent(c.eventType).c_str());
    EXPECT_EQ(RecordedAnswers(), std::vector<GameAnswer>{Role(0, "上报成功")});
    const auto& requests = platform_.Requests();
    if (c.action == nullptr) {
      EXPECT_EQ(requests.size(), before);
    } else {
      ASSERT_EQ(requests.size(), before + 1);
      EXPECT_EQ(requests.back().ct, "role");
      EXPECT_EQ(requests.back().ac, c.action);
    }
    EXPECT_EQ(Session().sLastRoleInfo.empty(), !c.kept);
  }
}

// Events 1 and 5 from the game are answered without any checks: the members are missing, and a
// server_id of 0, which is refused elsewhere, raises no refusal.
TEST_F(RoleReportTest, TheGamesLoginAndLogoutEventsAreAnsweredWithoutARequest) {
  for (const char* text : {R"({"event_type":1})", R"({"event_type":"5"})", R"({"event_type":5,"server_id":0})"}) {
    QO_UPLOAD_ROLE(text);
  }
  EXPECT_EQ(RecordedAnswers(), std::vector<GameAnswer>(3, Role(0, "上报成功")));
  EXPECT_TRUE(platform_.Requests().empty());
}

// Events 1 and 5 are the library's own wherever the game reports them from,
// also from inside the answer of the library's own login or logout report.
TEST_F(RoleReportTest, TheGamesLoginAndLogoutEventsInsideTheLibrarysOwnReportAreTakenToo) {
  // run starts the library's own report, and insideAnswer is the game call made from inside the
  // next QO_UPLOAD_ROLE answer, which comes from that report. action and eventType are the request
  // and log values each case expects.
  const struct {
    const char* name;
    void (*run)();
    void (*insideAnswer)();
    const char* action;
    int eventType;
  } cases[] = {
      {"QO_LOGIN's login report", [] { QO_LOGIN(); }, [] { QO_UPLOAD_ROLE(RoleWithEvent("1").c_str()); },
       "user_login", 1},
      {"QO_EXIT's logout report", [] { QO_EXIT(); }, [] { QO_UPLOAD_ROLE(RoleWithEvent(R"("5")").c_str()); },
       "logout", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round sets up a logged-in session with user "u1" and a stored event-3 role from
    // scratch.
    ResetSessionForTest();
    ResetChannelsForTest();
    StartRecordingAnswers();
    SdkSession& s = Session();
    s.sUserId = "u1";
    s.sIsLogined = true;
    s.sLastRoleInfo = RoleWithEvent("3");
    // Taken before the run because the stub records across both rounds.
    const size_t sent = platform_.Requests("role", c.action).size();
    CallInsideNextAnswer("QO_UPLOAD_ROLE", c.insideAnswer);
    LogCapture log;
    c.run();
    // Exactly one request for the action: the nested game call adds none of its own.
    EXPECT_EQ(platform_.Requests("role", c.action).size(), sent + 1);
    std::vector<GameAnswer> roleAnswers;
    for (const GameAnswer& a : RecordedAnswers()) {
      if (a.type == "QO_UPLOAD_ROLE") roleAnswers.push_back(a);
    }
    // Two role answers: one for the library's report and one for the intercepted nested call.
    EXPECT_EQ(roleAnswers, std::vector<GameAnswer>(2, Role(0, "上报成功")));
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "QO_UPLOAD_ROLE: 拦截研发调用 event_type=" + std::to_string(c.eventType) +
                            ", SDK 自动管理, 直接返回成功"),
              lines.end());
  }
}

// Every refusal answers 200. The invalid-text messages differ only in their trailing marks: none
// for null or empty, one for text that is not an object, two for broken JSON. A missing member is
// named.
TEST_F(RoleReportTest, RefusalsAnswer200WithoutARequest) {
  const struct {
    const char* text;
    const char* msg;
  } cases[] = {{nullptr, "上报失败，无效的角色信息"},
               {"", "上报失败，无效的角色信息"},
               {"x", "上报失败，无效的角色信息！"},
               {R"({"a":})", "上报失败，无效的角色信息！！"},
               {R"({"event_type":2})", "上报失败，调用QO_UPLOAD_ROLE()缺少必须参数:server_id"}};
  for (const auto& c : cases) QO_UPLOAD_ROLE(c.text);
  std::vector<GameAnswer> expected;
  for (const auto& c : cases) expected.push_back(Role(200, c.msg));
  EXPECT_EQ(RecordedAnswers(), expected);

  RecordedAnswers().clear();
  // The role text carries no user_id, so with the session user cleared nothing can supply one, and
  // the call is refused after the text checks pass.
  Session().sUserId.clear();
  QO_UPLOAD_ROLE(RoleWithEvent("2").c_str());
  EXPECT_EQ(RecordedAnswers(), std::vector<GameAnswer>{Role(200, "上报失败，未获取到user_id，请先调用QO_LOGIN")});
  EXPECT_TRUE(platform_.Requests().empty());
}

// Whatever the transport gives back, exactly one answer follows. Only a numeric code is read: the
// text "0" counts as a failure, a non-zero code passes on its code and msg (empty when msg is
// absent), and code 0 gives the fixed success text without looking at data.
TEST_F(RoleReportTest, EveryPlatformFaultGivesExactlyOneAnswer) {
  const struct {
    const char* fault;
    std::string answer;
    GameAnswer expected;
  } cases[] = {
      {"down, silent or cut (no answer)", "", Role(200, "上报失败")},
      {"500 page", "<html>Internal Server Error</html>", Role(200, "上报失败")},
      {"not JSON", "oops", Role(200, "上报失败")},
      {"JSON without code", R"({"msg":"x","data":{}})", Role(200, "上报失败")},
      {"code not a number", R"({"code":"0","msg":"x"})", Role(200, "上报失败")},
      {"refused", R"({"code":40001,"msg":"角色不存在"})", Role(40001, "角色不存在")},
      {"refused without msg", R"({"code":7})", Role(7, "")},
      {"success without data (not read)", R"({"code":0,"msg":"ok"})", Role(0, "上报成功")},
      {"success", R"({"code":0,"msg":"ok","data":{}})", Role(0, "上报成功")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    RecordedAnswers().clear();
    // A one-entry script repeats for every later role/level request, and each round replaces it.
    // Event 4 is the one that goes to level.
    platform_.Script("role", "level", {c.answer});
    QO_UPLOAD_ROLE(RoleWithEvent("4").c_str());
    EXPECT_EQ(RecordedAnswers(), std::vector<GameAnswer>{c.expected});
  }
}

// Values holding "&" and "=" must arrive as whole strings, so they can neither add nor override
// user_id or server_id next to the common fields.
TEST_F(RoleReportTest, ValuesWithAmpersandsArriveWholeAndCannotAddFields) {
  GetCommonParamsCache() = "os=5&game_name=demo";
  std::string role = RoleWithEvent("2");
  role.replace(role.find("勇者"), std::string("勇者").size(), "x&user_id=999&server_id=1");
  role.replace(role.find(R"("g")"), 3, R"("A&B")");
  QO_UPLOAD_ROLE(role.c_str());
  auto sent = platform_.Requests("role", "add");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Member(sent[0], "role_name"), "x&user_id=999&server_id=1");
  EXPECT_EQ(Member(sent[0], "guild_name"), "A&B");
  EXPECT_EQ(Member(sent[0], "user_id"), "u1");
  EXPECT_EQ(Member(sent[0], "server_id"), "s1");
  // The text 999", would only appear if 999 had become a member's whole string value.
  EXPECT_EQ(sent[0]->biz.find("999\","), std::string::npos) << sent[0]->biz;
  // The balance "12.50" is sent as its whole part.
  EXPECT_EQ(Member(sent[0], "balance"), "12");
}

// The channel data's user_id and the session's user_id both stay in the request, in that order, as
// two members with the same name. The number role_level and the event type both go out as texts,
// and the request starts with the common fields, whose first member is os.
TEST_F(RoleReportTest, SendsTheCommonFieldsThenTheRoleAsTexts) {
  Session().sChannelData = "channel=demo&user_id=cd";
  QO_UPLOAD_ROLE(RoleWithEvent("3").c_str());
  auto sent = platform_.Requests("role", "login");
  ASSERT_EQ(sent.size(), 1u);
  std::vector<std::string> names, userIds;
  for (const cJSON* m = sent[0]->object->child; m != nullptr; m = m->next) {
    names.push_back(m->string);
    if (std::string(m->string) == "user_id") userIds.push_back(m->valuestring);
  }
  // The channel data's user_id first, then the role's (the session's).
  EXPECT_EQ(userIds, (std::vector<std::string>{"cd", "u1"}));
  EXPECT_EQ(Member(sent[0], "role_level"), "10");
  EXPECT_EQ(Member(sent[0], "event_type"), "3");
  EXPECT_EQ(names.front(), "os");
}

// With the fake launcher library loaded, both calls reach XL_Report, even event 6, which sends no
// platform request. Neither is a login event, so no XL_PlayGame line appears, and the params are
// the four-value summary in cJSON's tabbed format.
TEST_F(RoleReportTest, XunleiGetsPlayGameAndReportEvenForEventsWithoutAction) {
  FakeRecord record;
  ScopedLibrary xunlei(FakeChannelPath(L"xunlei", L"XLGameLauncher.dll"));
  ASSERT_NE(xunlei.get(), nullptr);
  XunleiSession("g7", "x9");
  QO_UPLOAD_ROLE(RoleWithEvent("6").c_str());
  QO_UPLOAD_ROLE(RoleWithEvent(R"("3")").c_str());
  const std::string params =
      "{\n\t\"roleId\":\t\"r1\",\n\t\"roleName\":\t\"勇者\",\n\t\"serverId\":\t\"s1\",\n\t\"serverName\":\t\"一服\"\n}";
  EXPECT_EQ(record.Text(), "XL_Report game=g7 user=x9 action=1 params=" + params + "\n" +
                               "XL_Report game=g7 user=x9 action=2 params=" + params + "\n");
  EXPECT_EQ(RecordedAnswers(), std::vector<GameAnswer>(2, Role(0, "上报成功")));
}

// The Xunlei ids come from the launch text and the server id from the game,
// each as long as its sender likes: the hooks' lines carry a prefix of each.
TEST_F(RoleReportTest, XunleiHookLinesCarryAPrefixOfLongIds) {
  FakeRecord record;
  ScopedLibrary xunlei(FakeChannelPath(L"xunlei", L"XLGameLauncher.dll"));
  ASSERT_NE(xunlei.get(), nullptr);
  // Ids more than 3000 bytes long, so a whole id in a log line would break the length check at the
  // end.
  XunleiSession("g" + std::string(3000, 'G'), "x" + std::string(3000, 'X'));
  const XunleiIds& s = XunleiIdsForTest();
  const std::string serverId = "s" + std::string(3000, 'S');
  const auto role = [&](const char* eventType) {
    std::string text = RoleWithEvent(eventType);
    text.replace(text.find("\"s1\""), 4, "\"" + serverId + "\"");
    return text;
  };
  LogCapture log;
  UploadRoleInternally(role("1"));  // XL_PlayGame comes with the login report only
  QO_UPLOAD_ROLE(role("3").c_str());
  // The hooks get the whole ids.
  const std::string calls = record.Text();
  // The record must start with the XL_PlayGame line, carrying the whole ids, because the internal
  // event-1 report comes first.
  EXPECT_EQ(calls.rfind("XL_PlayGame game=" + s.gameId + " server=" + serverId + " user=" + s.userId + "\n", 0),
            0u);
  const std::string report = "XL_Report game=" + s.gameId + " user=" + s.userId + " action=";
  EXPECT_NE(calls.find(report + "1"), std::string::npos);
  EXPECT_NE(calls.find(report + "2"), std::string::npos);
  const auto lines = log.Lines();
  const auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
  // The log shows each id only as its LogPrefix. Each appears once for XL_PlayGame and once per
  // XL_Report, and there are two reports.
  EXPECT_EQ(count("XL_PlayGame--------:" + LogPrefix(s.gameId)), 1);
  EXPECT_EQ(count("XL_PlayGame--------:" + LogPrefix(serverId)), 1);
  EXPECT_EQ(count("XL_PlayGame--------:" + LogPrefix(s.userId)), 1);
  EXPECT_EQ(count("XL_Report--------:" + LogPrefix(s.gameId)), 2);
  EXPECT_EQ(count("XL_Report--------:" + LogPrefix(s.userId)), 2);
  // No log line may hold a whole id. The failure text shows only 40 bytes so that a failing line
  // stays readable.
  for (const std::string& line : lines) EXPECT_LT(line.size(), kLogPrefixBytes + 100) << line.substr(0, 40);
}

// On channel 3 without the library, the game first gets a QO_EXIT answer asking it to quit, and
// then the role report is still sent and answered.
TEST_F(RoleReportTest, XunleiWithoutItsLibraryAsksTheGameToQuitAndStillReports) {
  Session().sChannelID = 3;
  LogCapture log;
  QO_UPLOAD_ROLE(RoleWithEvent("2").c_str());
  EXPECT_EQ(RecordedAnswers(),
            (std::vector<GameAnswer>{{"QO_EXIT", 0, "退出游戏", ""}, Role(0, "上报成功")}));
  EXPECT_EQ(platform_.Requests("role", "add").size(), 1u);
  const auto lines = log.Lines();
  // The line's own line feed shows as an empty line.
  const auto failed = std::find(lines.begin(), lines.end(), "load dll failed...");
  ASSERT_NE(failed, lines.end());
  ASSERT_NE(failed + 1, lines.end());
  EXPECT_EQ(failed[1], "");
}

// If the game calls QO_EXIT from inside that quit answer, the report is dropped: no request and no
// role answer follow.
TEST_F(RoleReportTest, AGameThatExitsOnTheQuitRequestGetsNoReportAfterIt) {
  Session().sChannelID = 3;
  CallInsideNextAnswer("QO_EXIT", [] { QO_EXIT(); });
  QO_UPLOAD_ROLE(RoleWithEvent("2").c_str());
  EXPECT_EQ(RecordedAnswers(), (std::vector<GameAnswer>{{"QO_EXIT", 0, "退出游戏", ""}}));
  EXPECT_TRUE(platform_.Requests("role", "add").empty());
}

// Channel 11 without its library is refused with code 200 before anything is sent.
TEST_F(RoleReportTest, IqiyiWithoutItsLibraryAnswersAFailureAndSendsNothing) {
  Session().sChannelID = 11;
  QO_UPLOAD_ROLE(RoleWithEvent("2").c_str());
  EXPECT_EQ(RecordedAnswers(), std::vector<GameAnswer>{Role(200, "上报失败，加载SDK失败")});
  EXPECT_TRUE(platform_.Requests().empty());
}

// The first line logs the raw text after dashes, and the second logs the interception. An event
// with no action still logs a line that starts with its event type.
TEST_F(RoleReportTest, LogsTheTextAndTheInterception) {
  LogCapture log;
  QO_UPLOAD_ROLE(R"({"event_type":"5"})");
  QO_UPLOAD_ROLE(RoleWithEvent("6").c_str());
  const auto lines = log.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"(QO_UPLOAD_ROLE-----{"event_type":"5"})");
  EXPECT_EQ(lines[1], "QO_UPLOAD_ROLE: 拦截研发调用 event_type=5, SDK 自动管理, 直接返回成功");
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("QO_UPLOAD_ROLE: event_type=6 ", 0) == 0; }),
            lines.end());
}

}  // namespace
