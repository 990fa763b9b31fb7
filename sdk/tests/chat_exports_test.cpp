// The chat report, text filter and VIP card exports in-process: the session
// set directly, the platform replaced by a stand-in that records and answers.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "log_capture.h"
#include "platform_api/api_client.h"
#include "qonet.h"
#include "session/session.h"
#include "text/cjson_ptr.h"

namespace {

// One callback call, with its five texts copied into owned strings; the defaulted == lets whole
// vectors of answers be compared.
struct Answer {
  std::wstring type;
  int code;
  std::wstring msg;
  std::wstring data;
  std::wstring channel;
  bool operator==(const Answer&) const = default;
};

// Used by gtest to print answers in failure messages; each non-ASCII unit prints as '?'.
std::ostream& operator<<(std::ostream& out, const Answer& a) {
  auto narrow = [](const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
    return s;
  };
  return out << narrow(a.type) << "," << a.code << "," << narrow(a.msg) << "," << narrow(a.data) << ","
             << narrow(a.channel);
}

// Every callback answer in order; SetUp clears it.
std::vector<Answer> gAnswers;

void RecordAnswer(const wchar_t* type, int code, const wchar_t* msg, const wchar_t* data, const wchar_t* channel) {
  gAnswers.push_back({type, code, msg, data, channel});
}

// Member names in stored order, or none for a null object, so the tests can check the order in
// which a request was built.
std::vector<std::string> MemberNames(const cJSON* object) {
  std::vector<std::string> names;
  for (const cJSON* item = object ? object->child : nullptr; item != nullptr; item = item->next) names.push_back(item->string);
  return names;
}

// A missing or non-string member gives "<not a string>", so a comparison fails with a readable
// value instead of dereferencing null.
std::string StringMember(const cJSON* object, const char* name) {
  const char* value = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(object, name));
  return value != nullptr ? value : "<not a string>";
}

// Holds all six members the chat check requires, each as a string.
constexpr char kRecord[] =
    R"({"server_id":"s1","server_create_time":"1700000000","role_id":"r1","role_name":"张三","msg":"你好","msg_type":"1"})";

// The four exports, each with its type and texts.
struct NetworkExport {
  const char* name;
  std::function<void()> call;
  const wchar_t* type;
  const wchar_t* success;
  const wchar_t* unreadable;
  bool passesData;
  const char* url;  // ct and ac of its request
};

// Built once. Each call passes valid arguments, so after LogIn every export reaches the HTTP post;
// code 0 gives the success text, an unusable answer the unreadable text, and data is passed on
// only when passesData is set.
const std::vector<NetworkExport>& NetworkExports() {
  static const std::vector<NetworkExport> exports = {
      {"chat", [] { QO_REPORT_CHAT(kRecord); }, L"QO_REPORT_CHAT", L"上报成功", L"上报失败", false,
       "ct=report&ac=chat_report"},
      {"filter", [] { QO_UIC_FILTER("你好", 1); }, L"QO_UIC_FILTER", L"检测完成", L"敏感词过滤失败", true,
       "ct=user&ac=uic_filter"},
      {"wanka info", [] { QO_GET_WANKA_INFO(); }, L"QO_GET_WANKA_INFO", L"获取成功", L"获取大玩咖信息失败", true,
       "ct=user&ac=dawanka_info"},
      {"wanka report", [] { QO_REPORT_WANKA(); }, L"QO_REPORT_WANKA", L"上报成功", L"上报大玩咖失败", true,
       "ct=user&ac=report_dawanka"},
  };
  return exports;
}

class ChatExports : public ::testing::Test {
 protected:
  // Shared session, channel and common-parameter state is cleared first. The HTTP post is then
  // replaced by a lambda that records each URL and either throws or returns answer_.
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
    gAnswers.clear();
    RegisterCallback(RecordAnswer);
    SetHttpPostForTest([this](const std::string& url, const std::string&) {
      urls_.push_back(url);
      if (throwFromPost_) throw std::runtime_error("transport broke");
      return answer_;
    });
  }
  void TearDown() override {
    SetHttpPostForTest(nullptr);
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
  }

  // Sets only the two session fields the checks read.
  static void LogIn(const std::string& userId = "10086") {
    Session().sIsLogined = true;
    Session().sUserId = userId;
  }

  // The request objects as the API client logged them before scrambling.
  static std::vector<CJsonPtr> LoggedRequests(const LogCapture& log) {
    std::vector<CJsonPtr> requests;
    // Request lines start with "[ApiClient] " and carry the JSON after " biz: ". A line that does
    // not parse still adds an entry, holding a null pointer.
    const std::string marker = " biz: ";
    for (const auto& line : log.Lines()) {
      const size_t at = line.find(marker);
      if (line.rfind("[ApiClient] ", 0) == 0 && at != std::string::npos) {
        requests.emplace_back(cJSON_Parse(line.c_str() + at + marker.size()));
      }
    }
    return requests;
  }

  // A default success answer with an empty data object.
  std::string answer_ = R"({"code":0,"msg":"ok","data":{}})";
  bool throwFromPost_ = false;
  std::vector<std::string> urls_;
};

// Each refusal reaches the callback with code 200, and none of them sends a request. A null record
// and unusable text are refused with their own texts even while logged in without a user id.
TEST_F(ChatExports, ChatIsRefusedBeforeLoginAndWithoutUserIdWithoutARequest) {
  QO_REPORT_CHAT(kRecord);
  Session().sIsLogined = true;  // a login whose answer had no user id
  QO_REPORT_CHAT(kRecord);
  QO_REPORT_CHAT(nullptr);
  QO_REPORT_CHAT("not json");
  EXPECT_EQ(gAnswers, (std::vector<Answer>{
                          {L"QO_REPORT_CHAT", 200, L"上报失败,请先登录游戏", L"", L""},
                          {L"QO_REPORT_CHAT", 200, L"上报失败,未获取到 user_id, 请先调用 QO_LOGIN", L"", L""},
                          {L"QO_REPORT_CHAT", 200, L"上报失败,无效的聊天参数", L"", L""},
                          {L"QO_REPORT_CHAT", 200, L"上报失败,无效的聊天参数!", L"", L""},
                      }));
  EXPECT_TRUE(urls_.empty());
}

TEST_F(ChatExports, ChatNamesOnlyTheFirstMissingMember) {
  LogIn();
  // Both server_id and msg_type are missing, but only server_id, the first in check order, is
  // named.
  QO_REPORT_CHAT(R"({"server_create_time":"1","role_id":"r","role_name":"n","msg":"m"})");
  QO_REPORT_CHAT(R"({"server_id":"s","server_create_time":"1","role_id":"r","role_name":"n","msg":"m"})");
  EXPECT_EQ(gAnswers, (std::vector<Answer>{
                          {L"QO_REPORT_CHAT", 200, L"上报失败,缺少必须参数:server_id", L"", L""},
                          {L"QO_REPORT_CHAT", 200, L"上报失败,缺少必须参数:msg_type", L"", L""},
                      }));
  EXPECT_TRUE(urls_.empty());
}

TEST_F(ChatExports, ChatSendsTheRecordWithStoredUserIdCurrentTimeAndIds) {
  // A user id past the 32-bit range is sent as the same text.
  LogIn("3000000000");
  Session().sChannel = "tarno_pc";
  Session().sGameId = "g1";
  Session().sPackageId = "pk";  // pf_game_id empty: not sent
  // The cached common parameters become the members utma, os and game_name, added after the
  // record's members.
  GetCommonParamsCache() = "utma=abc&os=Windows 10&game_name=mirn";
  LogCapture log;
  const long long before = std::time(nullptr);
  // The record's own time and user_id are replaced where they stand, and its channel member is
  // kept.
  QO_REPORT_CHAT(R"({"time":"1","user_id":"game's own","server_id":"s1","server_create_time":"1700000000",)"
                 R"("role_id":"r1","role_name":"张三","msg":"你好","msg_type":"1","channel":"game's"})");
  const long long after = std::time(nullptr);

  ASSERT_EQ(urls_.size(), 1u);
  EXPECT_NE(urls_[0].find("ct=report&ac=chat_report"), std::string::npos) << urls_[0];
  const auto requests = LoggedRequests(log);
  ASSERT_EQ(requests.size(), 1u);
  const cJSON* biz = requests[0].get();
  EXPECT_EQ(MemberNames(biz), (std::vector<std::string>{"time", "user_id", "server_id", "server_create_time",
                                                        "role_id", "role_name", "msg", "msg_type", "channel",
                                                        "utma", "os", "game_name", "game_id", "package_id",
                                                        "is_jsdk", "is_encrypt_sdk"}));
  EXPECT_EQ(StringMember(biz, "user_id"), "3000000000");
  const long long sentTime = std::stoll(StringMember(biz, "time"));
  EXPECT_GE(sentTime, before);
  EXPECT_LE(sentTime, after);
  EXPECT_EQ(StringMember(biz, "channel"), "game's");  // the record's own member stays
  EXPECT_EQ(StringMember(biz, "msg"), "你好");
  EXPECT_EQ(gAnswers, (std::vector<Answer>{{L"QO_REPORT_CHAT", 0, L"上报成功", L"", L""}}));
  // The first log line holds the record exactly as the game passed it, before stamping.
  EXPECT_EQ(log.Lines().front().rfind("QO_REPORT_CHAT-----{\"time\":\"1\"", 0), 0u) << log.Lines().front();
}

// No login has happened here. Empty or null text is refused before the scene is looked at, and
// both scene 0 and -1 are refused.
TEST_F(ChatExports, FilterChecksTextFirstThenSceneAndNeedsNoLogin) {
  QO_UIC_FILTER("", 0);
  QO_UIC_FILTER(nullptr, 1);
  QO_UIC_FILTER("x", 0);
  QO_UIC_FILTER("x", -1);
  EXPECT_TRUE(urls_.empty());
  LogCapture log;
  answer_ = R"({"code":0,"msg":"ok","data":{"text":"你好***","is_hit":1}})";
  QO_UIC_FILTER("你好坏蛋", 1);
  EXPECT_EQ(gAnswers, (std::vector<Answer>{
                          {L"QO_UIC_FILTER", 200, L"敏感词过滤失败,text 不能为空", L"", L""},
                          {L"QO_UIC_FILTER", 200, L"敏感词过滤失败,text 不能为空", L"", L""},
                          {L"QO_UIC_FILTER", 200, L"敏感词过滤失败,scene 参数错误", L"", L""},
                          {L"QO_UIC_FILTER", 200, L"敏感词过滤失败,scene 参数错误", L"", L""},
                          {L"QO_UIC_FILTER", 0, L"检测完成", LR"({"text":"你好***","is_hit":1})", L""},
                      }));
  const auto requests = LoggedRequests(log);
  ASSERT_EQ(requests.size(), 1u);
  const std::vector<std::string> names = MemberNames(requests[0].get());
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "text");
  EXPECT_EQ(names[1], "scene");
  EXPECT_EQ(StringMember(requests[0].get(), "text"), "你好坏蛋");
  // The scene is sent as a JSON number, not as text.
  EXPECT_EQ(cJSON_GetNumberValue(cJSON_GetObjectItem(requests[0].get(), "scene")), 1);
  EXPECT_EQ(log.Lines().front(), "QO_UIC_FILTER text=你好坏蛋 scene=1");
}

TEST_F(ChatExports, WankaNeedsLoginAndSendsOnlyTheKnownIds) {
  QO_GET_WANKA_INFO();
  QO_REPORT_WANKA();
  EXPECT_TRUE(urls_.empty());
  EXPECT_EQ(gAnswers, (std::vector<Answer>{
                          {L"QO_GET_WANKA_INFO", 200, L"获取大玩咖信息失败,请先登录游戏", L"", L""},
                          {L"QO_REPORT_WANKA", 200, L"上报大玩咖失败,请先登录游戏", L"", L""},
                      }));

  struct IdsCase {
    const char* channel;
    const char* gameId;
    const char* pfGameId;
    const char* packageId;
    const char* userId;
    std::vector<std::string> sent;
  };
  // sent lists, in order, the member names expected from the session ids; empty ids are left out,
  // and the last case sends none.
  const IdsCase cases[] = {
      {"tarno_pc", "g1", "pf1", "pk1", "u1", {"channel", "game_id", "pf_game_id", "package_id", "user_id"}},
      {"", "g1", "", "pk1", "", {"game_id", "package_id"}},
      {"", "", "", "", "", {}},
  };
  for (const IdsCase& c : cases) {
    for (const auto& call : {QO_GET_WANKA_INFO, QO_REPORT_WANKA}) {
      // Each call starts from cleared session and channel state, so ids from the previous case
      // cannot carry into this request.
      ResetSessionForTest();
      ResetChannelsForTest();
      RegisterCallback(RecordAnswer);
      Session().sIsLogined = true;
      Session().sChannel = c.channel;
      Session().sGameId = c.gameId;
      Session().sPfGameId = c.pfGameId;
      Session().sPackageId = c.packageId;
      Session().sUserId = c.userId;
      LogCapture log;
      call();
      const auto requests = LoggedRequests(log);
      ASSERT_EQ(requests.size(), 1u);
      // Without common fields cached: only the flags of the API client and the ids.
      EXPECT_EQ(MemberNames(requests[0].get()).size(), c.sent.size() + 2);
      std::vector<std::string> names = MemberNames(requests[0].get());
      // These two flags are dropped so that only the id members remain to compare.
      std::erase_if(names, [](const std::string& n) { return n == "is_jsdk" || n == "is_encrypt_sdk"; });
      EXPECT_EQ(names, c.sent) << c.channel << "/" << c.gameId << "/" << c.userId;
    }
  }
}

// Every answer of the platform (or its absence) gives exactly one answer of
// the export's own type, by the common rule.
TEST_F(ChatExports, EveryPlatformOutcomeGivesExactlyTheRulesAnswer) {
  // A null msg means the export's own text: its success text for code 0, otherwise its unreadable
  // text.
  struct OutcomeCase {
    const char* answer;
    int code;  // 200 with unreadable text, 0 with success text, else the code with msg
    const wchar_t* msg;
    const wchar_t* data;  // for exports that pass data on success
  };
  // 1e-999 parses to 0 and 0.9 is fractional, yet both are unreadable, while 2.0e3 counts as 2000.
  // An answer with no code gives -1 with its msg, and code 40001 drops the data because only code
  // 0 passes it on.
  const OutcomeCase cases[] = {
      {"", 200, nullptr, L""},                     // no answer: refused, silent, cut, TLS failure
      {"<html>502 Bad Gateway</html>", 200, nullptr, L""},
      {R"({"code":"0","data":{}})", 200, nullptr, L""},
      // A code that is no 32-bit integer as written is no code, whatever it rounds to.
      {R"({"code":0.9,"msg":"ok","data":{}})", 200, nullptr, L""},
      {R"({"code":1e-999,"msg":"ok","data":{}})", 200, nullptr, L""},
      {R"({"code":1e10,"msg":"ok","data":{}})", 200, nullptr, L""},
      {R"({"code":2.0e3,"msg":"m"})", 2000, L"m", L""},
      {R"({"msg":"维护中"})", -1, L"维护中", L""},
      {R"({"code":1001})", 1001, L"", L""},
      {R"({"code":40001,"msg":"请先登录","data":{"x":1}})", 40001, L"请先登录", L""},
      {R"({"code":0,"msg":"ok"})", 0, nullptr, L""},
      {R"({"code":0,"msg":"ok","data":{"level":3,"name":"大玩咖"}})", 0, nullptr, LR"({"level":3,"name":"大玩咖"})"},
  };
  for (const NetworkExport& e : NetworkExports()) {
    for (const OutcomeCase& c : cases) {
      SCOPED_TRACE(std::string(e.name) + ": " + c.answer);
      gAnswers.clear();
      urls_.clear();
      LogIn();
      answer_ = c.answer;
      e.call();
      ASSERT_EQ(urls_.size(), 1u);
      EXPECT_NE(urls_[0].find(e.url), std::string::npos) << urls_[0];
      // Picks the expected text by the same rule as OutcomeCase: the given msg, otherwise the
      // success or unreadable text by code.
      const std::wstring msg = c.msg != nullptr ? c.msg : c.code == 0 ? e.success : e.unreadable;
      const std::wstring data = c.code == 0 && e.passesData ? c.data : L"";
      EXPECT_EQ(gAnswers, (std::vector<Answer>{{e.type, c.code, msg, data, L""}}));
    }
  }
}

TEST_F(ChatExports, AnExceptionInsideGivesTheExportsOwnFailureOnce) {
  LogIn();
  // Every post now throws, and each export must catch it and answer exactly once, with code 200
  // and its unreadable text.
  throwFromPost_ = true;
  for (const NetworkExport& e : NetworkExports()) {
    SCOPED_TRACE(e.name);
    gAnswers.clear();
    e.call();
    EXPECT_EQ(gAnswers, (std::vector<Answer>{{e.type, 200, e.unreadable, L"", L""}}));
  }
}

}  // namespace
