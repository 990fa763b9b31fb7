/*
 * Tests the step reports: CreateStepRecord builds a record of string members from the session in a
 * fixed order, and ReportSdkStep and ReportGameStep post it to their own actions with the cached
 * common parameters merged after it. The fixture stubs the post and reads back the request object
 * the API client logged. It resets the session, the channels and the cache around each test.
 */
#include "platform_api/step_report.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "platform_api/api_client.h"
#include "text/cjson_ptr.h"
#include "log_capture.h"
#include "session/session.h"

namespace {

// Follows the child list in document order, so tests compare member order too; a null object gives
// an empty list.
std::vector<std::string> MemberNames(const cJSON* object) {
  std::vector<std::string> names;
  for (const cJSON* item = object ? object->child : nullptr; item != nullptr; item = item->next) names.push_back(item->string);
  return names;
}

// A missing or non-string member gives "<not a string>", so a comparison fails with a readable
// value.
std::string Member(const cJSON* object, const char* name) {
  const char* value = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(object, name));
  return value ? value : "<not a string>";
}

const std::vector<std::string> kRecordMembers = {"step",       "utma",    "device_time", "game_id",
                                                 "pf_game_id", "package_id", "channel",  "user_id",
                                                 "order_id",   "sdk_type", "version"};

// Sends nothing: records the URLs and answers as told.
class StepReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
    // Records each URL in call order and answers with answer_, which a test may change first.
    SetHttpPostForTest([this](const std::string& url, const std::string&) {
      urls_.push_back(url);
      return answer_;
    });
  }
  void TearDown() override {
    SetHttpPostForTest(nullptr);
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
  }
  // The request object as the API client logged it before scrambling.
  static CJsonPtr LoggedRequest(const LogCapture& log, const std::string& action) {
    const std::string prefix = "[ApiClient] client/" + action + " biz: ";
    for (const auto& line : log.Lines()) {
      // rfind at position 0 is a starts-with test; the first match wins, and no match or a
      // remainder that is not JSON gives null.
      if (line.rfind(prefix, 0) == 0) return CJsonPtr(cJSON_Parse(line.c_str() + prefix.size()));
    }
    return nullptr;
  }
  std::vector<std::string> urls_;
  std::string answer_ = R"({"code":0,"msg":"ok","data":{}})";
};

}  // namespace

TEST_F(StepReportTest, RecordHoldsTheSessionInOrder) {
  SdkSession& s = Session();
  s.sUtma = "u";
  s.sGameId = "g";
  s.sPfGameId = "pf";
  s.sPackageId = "pk";
  s.sChannel = "qqgame";
  s.sUserId = "42";
  // Set so the test shows that order_id stays empty whatever the session holds.
  s.sOrderId = "must not appear";
  s.sSdkType = "1";
  s.sVersion = "1.0.18";
  const long long before = std::time(nullptr);
  CJsonPtr record(CreateStepRecord("-3"));
  const long long after = std::time(nullptr);
  ASSERT_TRUE(record);
  EXPECT_EQ(MemberNames(record.get()), kRecordMembers);
  for (const cJSON* item = record->child; item != nullptr; item = item->next) EXPECT_TRUE(cJSON_IsString(item));
  const struct {
    const char* name;
    const char* value;
  } expected[] = {{"step", "-3"},    {"utma", "u"},          {"game_id", "g"},  {"pf_game_id", "pf"},
                  {"package_id", "pk"}, {"channel", "qqgame"}, {"user_id", "42"}, {"order_id", ""},
                  {"sdk_type", "1"}, {"version", "1.0.18"}};
  for (const auto& e : expected) EXPECT_EQ(Member(record.get(), e.name), e.value) << e.name;
  // stoll throws on the fallback text, which fails the test; the seconds must lie between the
  // readings taken around the call.
  const long long deviceTime = std::stoll(Member(record.get(), "device_time"));
  EXPECT_GE(deviceTime, before);
  EXPECT_LE(deviceTime, after);
}

TEST_F(StepReportTest, EachKindGoesToItsActionWithTheCachedFieldsMerged) {
  GetCommonParamsCache() =
      "os=5&version=2.3.4&game_version=2.3.4&os_version=2.3.4&platform_version=Windows10&utma=abc&model=PC"
      "&game_name=demo";
  Session().sUtma = "abc";
  Session().sVersion = "2.3.4";
  LogCapture log;
  ReportSdkStep("10");
  ReportGameStep("7");
  ASSERT_EQ(urls_.size(), 2u);
  EXPECT_NE(urls_[0].find("/?ct=client&ac=sdk_step_report"), std::string::npos) << urls_[0];
  EXPECT_NE(urls_[1].find("/?ct=client&ac=sdk_game_step_report"), std::string::npos) << urls_[1];

  std::vector<std::string> withCommon = kRecordMembers;
  // utma and version are in the cache but already in the record, so only the other six cached keys
  // follow, in the cache's order.
  withCommon.insert(withCommon.end(), {"os", "game_version", "os_version", "platform_version", "model", "game_name"});
  for (const char* action : {"sdk_step_report", "sdk_game_step_report"}) {
    CJsonPtr sent = LoggedRequest(log, action);
    ASSERT_TRUE(sent) << action;
    std::vector<std::string> names = MemberNames(sent.get());
    // Checked first so resize cannot pad with empty names and hide a short request.
    ASSERT_GE(names.size(), withCommon.size());
    names.resize(withCommon.size());  // the API client's own flags follow
    EXPECT_EQ(names, withCommon) << action;
    EXPECT_EQ(Member(sent.get(), "version"), "2.3.4");
    EXPECT_EQ(Member(sent.get(), "game_name"), "demo");
  }
}

TEST_F(StepReportTest, BeforeInitNothingIsMergedAndFailuresAreIgnored) {
  // Even with no answer, the report is posted once and returns without stopping the test.
  answer_ = "";  // no answer at all
  LogCapture log;
  ReportGameStep("0");
  ASSERT_EQ(urls_.size(), 1u);
  CJsonPtr sent = LoggedRequest(log, "sdk_game_step_report");
  ASSERT_TRUE(sent);
  std::vector<std::string> names = MemberNames(sent.get());
  names.resize(kRecordMembers.size());
  EXPECT_EQ(names, kRecordMembers);
  // An empty cache merges nothing, and the fresh session gives empty strings.
  EXPECT_EQ(cJSON_GetObjectItem(sent.get(), "os"), nullptr);
  EXPECT_EQ(Member(sent.get(), "utma"), "");
  EXPECT_EQ(Member(sent.get(), "version"), "");
  EXPECT_EQ(Member(sent.get(), "step"), "0");
}
