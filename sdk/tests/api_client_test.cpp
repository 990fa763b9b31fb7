/*
 * Tests ApiClient end to end without the network. The hook set with SetHttpPostForTest records
 * each URL and body and returns answer_. The request JSON gets forced flags and hall fields, is
 * scrambled with a timestamp and framed as a form body, and is posted under the base URL with ct
 * and ac in the query. Scrambled answer data is restored and every step is logged with secrets
 * masked. The common-params cache is cleared around each test because MergeCommonParams copies its
 * fields into requests.
 */
#include "platform_api/api_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cjson_ptr.h"
#include "log_capture.h"
#include "platform_api/scramble.h"

namespace {

// Matches the key only at the start or right after '&', so looking up "ts" never hits "xts=".
// Returns empty when absent and does no URL decoding. Example: body "p=A&ts=17&is_jsdk=1" with key
// "ts" finds "&ts=" at 3, moves to 4, then past the marker to 7; the next '&' is at 9, giving
// "17".
std::string FormValue(const std::string& body, const std::string& key) {
  const std::string marker = key + "=";
  size_t start = body.rfind(marker, 0) == 0 ? 0 : body.find("&" + marker);
  if (start == std::string::npos) return {};
  if (start != 0) ++start;
  start += marker.size();
  const size_t end = body.find('&', start);
  return body.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Sends through a recording stand-in instead of the network.
class ApiClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCommonParamsCache().clear();
    // answer_ is read when the hook runs, so a test may change it before each Call.
    SetHttpPostForTest([this](const std::string& url, const std::string& body) {
      urls_.push_back(url);
      bodies_.push_back(body);
      return answer_;
    });
  }
  void TearDown() override {
    // The hook's lambda captures this fixture, so it is cleared before the fixture is destroyed.
    SetHttpPostForTest(nullptr);
    GetCommonParamsCache().clear();
  }

  // A null params_json sends NULL params. A parse failure fails the expectation but still calls
  // ApiClient, with null.
  std::string Call(const char* params_json, const std::string& ct = "user", const std::string& ac = "login") {
    CJsonPtr params(params_json ? cJSON_Parse(params_json) : nullptr);
    if (params_json) {
      EXPECT_TRUE(params) << params_json;
    }
    return ApiClient(ct, ac, params.get());
  }

  // The body must be the platform's framing of exactly this request JSON.
  void ExpectSent(const std::string& biz) {
    ASSERT_FALSE(bodies_.empty());
    const std::string& body = bodies_.back();
    // The timestamp is only known from what was sent, so it is read back and used to rebuild the
    // expected scramble.
    const std::string ts = FormValue(body, "ts");
    ASSERT_FALSE(ts.empty()) << body;
    // Field order is fixed: the URL-encoded scramble of biz under that ts, then ts, is_jsdk and
    // js.
    EXPECT_EQ(body, "p=" + UrlEncodeUnreserved(ScrambleBody(biz, ts)) + "&ts=" + ts + "&is_jsdk=1&js=1");
  }

  std::string answer_ = "{\"code\":0}";
  std::vector<std::string> urls_;
  std::vector<std::string> bodies_;
};

struct ShapeCase {
  const char* params;  // nullptr: NULL params
  const char* biz;
};

TEST_F(ApiClientTest, ShapesTheRequestJson) {
  // is_jsdk and is_encrypt_sdk are forced to 1. A key matching case-insensitively is replaced in
  // place ("IS_JSDK":"0" becomes "is_jsdk":1 between a and b), and a missing one is appended. Hall
  // fields apply only when channel is exactly "qqgame". In the last case a non-empty pf and an
  // existing openid stay, and no openkey is added from the empty key.
  const ShapeCase cases[] = {
      {nullptr, R"({"is_jsdk":1,"is_encrypt_sdk":1})"},
      {R"({"a":"x","IS_JSDK":"0","b":2})", R"({"a":"x","is_jsdk":1,"b":2,"is_encrypt_sdk":1})"},
      {R"({"is_encrypt_sdk":0,"a":1})", R"({"is_encrypt_sdk":1,"a":1,"is_jsdk":1})"},
      // The hall: openid/openkey from id/key, pf filled in.
      {R"({"channel":"qqgame","id":"OID","key":"OKEY"})",
       R"({"channel":"qqgame","id":"OID","key":"OKEY","is_jsdk":1,"is_encrypt_sdk":1,"openid":"OID","openkey":"OKEY","pf":"qqgame"})"},
      // Only the exact channel name counts.
      {R"({"channel":"QQGame","id":"OID"})", R"({"channel":"QQGame","id":"OID","is_jsdk":1,"is_encrypt_sdk":1})"},
      // An empty or non-string pf is moved to the end as "qqgame"; a real one stays.
      {R"({"channel":"qqgame","pf":"","x":1})", R"({"channel":"qqgame","x":1,"is_jsdk":1,"is_encrypt_sdk":1,"pf":"qqgame"})"},
      {R"({"channel":"qqgame","pf":5})", R"({"channel":"qqgame","is_jsdk":1,"is_encrypt_sdk":1,"pf":"qqgame"})"},
      {R"({"channel":"qqgame","pf":"union-1","openid":"mine","id":"OID","key":""})",
       R"({"channel":"qqgame","pf":"union-1","openid":"mine","id":"OID","key":"","is_jsdk":1,"is_encrypt_sdk":1})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params ? c.params : "NULL");
    Call(c.params);
    ExpectSent(c.biz);
  }
}

TEST_F(ApiClientTest, LeavesTheCallersObjectAlone) {
  CJsonPtr params(cJSON_Parse(R"({"channel":"qqgame","pf":"","is_jsdk":"0"})"));
  // Printing before and after shows ApiClient shaped a copy and left the caller's params
  // unchanged.
  const std::string before = CJsonText(params.get());
  ApiClient("user", "login", params.get());
  EXPECT_EQ(CJsonText(params.get()), before);
}

TEST_F(ApiClientTest, PostsToGroupAndActionUnderTheBaseUrl) {
  Call("{}", "client", "sdk_step_report");
  ASSERT_EQ(urls_.size(), 1u);
  // The URL is the base, then "/?ct=", the group, "&ac=" and the action.
  EXPECT_EQ(urls_[0], ApiBaseUrl() + "/?ct=client&ac=sdk_step_report");
  EXPECT_EQ(ApiBaseUrl().rfind("https://", 0), 0u);  // the built-in default is an https origin
}

// A trailing slash of api_url would put every request under "//?ct=".
TEST(ApiBaseUrlFrom, DropsTrailingSlashesAndFallsBackToTheDefault) {
  const struct {
    const char* configured;
    std::string origin;
  } cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
      {"https://api.example//", "https://api.example"},
      {"", ApiBaseUrlFrom("")},
      {"/", ApiBaseUrlFrom("")},
  };
  EXPECT_EQ(ApiBaseUrlFrom("").rfind("https://", 0), 0u);
  for (const auto& c : cases) EXPECT_EQ(ApiBaseUrlFrom(c.configured), c.origin) << c.configured;
  // With the trailing slash stripped, the request URL has a single "/" before "?ct=".
  EXPECT_EQ(BuildApiRequest(ApiBaseUrlFrom("http://h:1/"), "init", "index", nullptr).url, "http://h:1/?ct=init&ac=index");
}

struct AnswerCase {
  const char* name;
  std::string answer;
  std::string result;
};

TEST_F(ApiClientTest, RestoresScrambledDataAndPassesOtherAnswersOn) {
  const std::string d = "0eyJ1c2VyX2lkIjoiNDIiLCJuYW1lIjoi546p5a62In0170000000";  // {"user_id":"42","name":"玩家"}
  const std::string restored = R"({"code":0,"msg":"ok","data":{"user_id":"42","name":"玩家"}})";
  // No answer stays empty and non-JSON passes through raw. JSON is re-printed compactly and text
  // after it is dropped. data.d is restored with a string or numeric ts (the fraction .9 gives the
  // same result), and data is replaced by the parsed result, array or not. An empty or missing ts,
  // a non-string d or restored text that is not JSON leaves data as it was. A top-level code of
  // any case that is not a 32-bit integer as written becomes its text; nested ones are untouched,
  // and 2.0e3 becomes 2000.
  const AnswerCase cases[] = {
      {"no answer", "", ""},
      {"not JSON", "<html>busy</html>", "<html>busy</html>"},
      {"plain, re-printed", "{ \"code\" : 7, \"msg\" : \"坏\" }", R"({"code":7,"msg":"坏"})"},
      {"text after the JSON", R"({"code":0}trailing)", R"({"code":0})"},
      {"ts string", R"({"code":0,"msg":"ok","data":{"d":")" + d + R"(","ts":"1700000000"}})", restored},
      {"ts number", R"({"code":0,"msg":"ok","data":{"d":")" + d + R"(","ts":1700000000}})", restored},
      {"ts number with fraction", R"({"code":0,"msg":"ok","data":{"d":")" + d + R"(","ts":1700000000.9}})", restored},
      {"ts empty", R"({"code":0,"data":{"d":")" + d + R"(","ts":""}})", R"({"code":0,"data":{"d":")" + d + R"(","ts":""}})"},
      {"ts missing", R"({"code":0,"data":{"d":")" + d + R"("}})", R"({"code":0,"data":{"d":")" + d + R"("}})"},
      {"d not a string", R"({"code":0,"data":{"d":5,"ts":"1700000000"}})", R"({"code":0,"data":{"d":5,"ts":"1700000000"}})"},
      {"data not JSON once restored", R"({"code":0,"data":{"d":"0bm90IGpzb24170000000","ts":"1700000000"}})",
       R"({"code":0,"data":{"d":"0bm90IGpzb24170000000","ts":"1700000000"}})"},
      {"data restored to an array", R"({"code":0,"data":{"d":"0WzEsMl0170000000","ts":"1700000000"}})",
       R"({"code":0,"data":[1,2]})"},
      // A code that is no 32-bit integer as written goes on as its text, which
      // no caller reads as a code (printed again, 1e-999 would be 0).
      {"code 1e-999", R"({"code":1e-999,"msg":"m"})", R"({"code":"1e-999","msg":"m"})"},
      {"code 0.9, the member the callers read", R"({"x":{"code":1},"CODE":0.9,"code":0})",
       R"({"x":{"code":1},"CODE":"0.9","code":0})"},
      {"code 1e10", "{\"code\" :\r\n1e10}", R"({"code":"1e10"})"},
      {"a whole number written otherwise", R"({"code":2.0e3})", R"({"code":2000})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer_ = c.answer;
    EXPECT_EQ(Call("{}"), c.result);
  }
}

TEST_F(ApiClientTest, LogsEachStepWithSecretsMasked) {
  LogCapture log;
  answer_ = R"({"code":0,"data":{"d":"0WzEsMl0170000000","ts":"1700000000"}})";
  Call(R"({"token":"t0p"})", "user", "login");
  const std::vector<std::string> lines = log.Lines();
  // Four lines in order: biz, body, raw response and restored data; the assertion stops the
  // indexing below from running past the end.
  ASSERT_EQ(lines.size(), 4u);
  // token is masked in the biz line while the forced flags appear as sent.
  EXPECT_EQ(lines[0], R"([ApiClient] user/login biz: {"token":"***","is_jsdk":1,"is_encrypt_sdk":1})");
  EXPECT_EQ(lines[1].rfind("[ApiClient] user/login body: p=***&ts=", 0), 0u) << lines[1];
  // The scrambled data restores without a key: masked as the body's p.
  EXPECT_EQ(lines[2], R"([ApiClient] user/login raw response: {"code":0,"data":{"d":"***","ts":"1700000000"}})");
  // The restored data is logged unmasked; only the scrambled form in the raw line is hidden.
  EXPECT_EQ(lines[3], "[ApiClient] user/login decrypted: [1,2]");
}

TEST(MergeCommonParams, AddsMissingCachedFieldsInCacheOrder) {
  // The cache is a form string whose values are used as they stand; "Windows 10" keeps its space.
  GetCommonParamsCache() = "os=Windows 10&version=1.2.3&utma=abc&game_name=demo";
  CJsonPtr request(cJSON_Parse(R"({"VERSION":"9","x":1})"));
  MergeCommonParams(request.get());
  // version is skipped because VERSION already exists (matched case-insensitively). The other
  // missing fields are appended in cache order after the request's own.
  EXPECT_EQ(CJsonText(request.get()), R"({"VERSION":"9","x":1,"os":"Windows 10","utma":"abc","game_name":"demo"})");

  // A null request is accepted and nothing happens.
  MergeCommonParams(nullptr);  // nothing to merge into
  GetCommonParamsCache().clear();
  CJsonPtr untouched(cJSON_Parse(R"({"a":1})"));
  // An empty cache adds nothing.
  MergeCommonParams(untouched.get());
  EXPECT_EQ(CJsonText(untouched.get()), R"({"a":1})");
}

}  // namespace
