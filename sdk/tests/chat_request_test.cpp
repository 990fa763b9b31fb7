/*
 * Tests the chat-family helpers on their own, as pure functions over text and cJSON objects.
 * ReadChatFamilyAnswer reads a platform answer into readable, code, msg and data. CheckChatRecord
 * checks a record in a fixed order, StampChatRecord writes the user id and time, and
 * FilterRequest, AddSessionIds and AddIfMissing build requests. The tests compare the returned
 * fields or the printed JSON.
 */
#include "flows/chat_request.h"
#include "text/cjson_ptr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A parse failure marks the test failed but still returns the empty pointer.
CJsonPtr Parse(const char* text) {
  CJsonPtr json(cJSON_Parse(text));
  EXPECT_TRUE(json) << text;
  return json;
}

// code, msg and data are compared only when readable is true.
struct AnswerCase {
  const char* answer;
  bool readable;
  int32_t code;
  const char* msg;
  const char* data;
};

// Text that is not JSON, is cut off, or has a code that is not a number (null included) is
// unreadable. A missing code reads as -1, even for an array, and a msg that is not a string reads
// as empty. data is printed as JSON of any type, so null becomes "null", and member names match
// without regard to case.
TEST(ReadChatFamilyAnswer, FollowsTheCommonAnswerRule) {
  const AnswerCase cases[] = {
      {"", false, -1, "", ""},                       // no answer at all
      {"<html>502</html>", false, -1, "", ""},       // not JSON
      {"{\"code\":0", false, -1, "", ""},            // cut
      {R"({"code":"0","data":{}})", false, -1, "", ""},  // a code that is not a number
      {R"({"code":null})", false, -1, "", ""},
      {R"({"msg":"busy"})", true, -1, "busy", ""},   // no code counts as -1
      {"{}", true, -1, "", ""},
      {"[1,2]", true, -1, "", ""},
      {R"({"code":0})", true, 0, "", ""},            // success without data
      {R"({"code":0,"msg":"ok","data":{"text":"你好***","is_hit":1}})", true, 0, "ok",
       R"({"text":"你好***","is_hit":1})"},
      {R"({"code":0,"data":[1,"a"]})", true, 0, "", R"([1,"a"])"},
      {R"({"code":0,"data":null})", true, 0, "", "null"},
      {R"({"code":1001})", true, 1001, "", ""},      // refusal without msg
      {R"({"code":-3,"msg":7})", true, -3, "", ""},  // msg not a string
      {R"({"Code":40001,"MSG":"请先登录"})", true, 40001, "请先登录", ""},  // names without regard to case
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.answer);
    const ChatFamilyAnswer got = ReadChatFamilyAnswer(c.answer);
    EXPECT_EQ(got.readable, c.readable);
    if (!c.readable) continue;
    EXPECT_EQ(got.code, c.code);
    EXPECT_EQ(got.msg, c.msg);
    EXPECT_EQ(got.data, c.data);
  }
}

constexpr char kFullRecord[] =
    R"({"server_id":"s1","server_create_time":1700000000,"role_id":"r1","role_name":"张三","msg":"hi","msg_type":1})";

struct ChatCheckCase {
  const char* record;
  bool loggedIn;
  const char* userId;
  // Empty exactly when the record passes every check.
  const wchar_t* failure;  // L"" when the record passes
};

// Check order: empty text, the braces, login, parsing, the six members from server_id to msg_type,
// and last the user id. The record's own user_id never replaces the session's.
TEST(CheckChatRecord, RefusesInTheOrderOfTheChecks) {
  const ChatCheckCase cases[] = {
      {"", false, "", L"上报失败,无效的聊天参数"},
      {"[1]", true, "u", L"上报失败,无效的聊天参数!"},
      {"{\"a\":1", true, "u", L"上报失败,无效的聊天参数!"},  // braces never close
      {kFullRecord, false, "u", L"上报失败,请先登录游戏"},
      {"{oops}", false, "u", L"上报失败,请先登录游戏"},      // login is checked before parsing
      {"{oops}", true, "u", L"上报失败,JSON 解析错误"},
      {"{}", true, "", L"上报失败,缺少必须参数:server_id"},  // members before the user id
      {R"({"server_id":1,"role_id":1,"role_name":1,"msg":1})", true, "u", L"上报失败,缺少必须参数:server_create_time"},
      {R"({"server_id":1,"server_create_time":1,"role_name":1,"msg":1,"msg_type":1})", true, "u",
       L"上报失败,缺少必须参数:role_id"},
      {R"({"server_id":1,"server_create_time":1,"role_id":1,"msg":1,"msg_type":1})", true, "u",
       L"上报失败,缺少必须参数:role_name"},
      {R"({"server_id":1,"server_create_time":1,"role_id":1,"role_name":1,"msg_type":1})", true, "u",
       L"上报失败,缺少必须参数:msg"},
      {R"({"server_id":1,"server_create_time":1,"role_id":1,"role_name":1,"msg":1})", true, "u",
       L"上报失败,缺少必须参数:msg_type"},
      {R"({"server_create_time":1,"role_id":1,"role_name":1,"msg":1})", true, "u", L"上报失败,缺少必须参数:server_id"},
      // Present with any type, names without regard to case.
      {R"({"SERVER_ID":null,"server_create_time":[],"role_id":{},"role_name":false,"msg":"","msg_type":0})", true,
       "u", L""},
      {kFullRecord, true, "", L"上报失败,未获取到 user_id, 请先调用 QO_LOGIN"},
      {R"({"server_id":"s1","server_create_time":1,"role_id":"r","role_name":"n","msg":"m","msg_type":1,"user_id":"own"})",
       true, "", L"上报失败,未获取到 user_id, 请先调用 QO_LOGIN"},  // the record's own id does not count
      {kFullRecord, true, "u", L""},
  };
  for (const ChatCheckCase& c : cases) {
    SCOPED_TRACE(c.record);
    const ChatRecordCheck check = CheckChatRecord(c.record, c.loggedIn, c.userId);
    EXPECT_EQ(check.failure, c.failure);
    // A parsed record is returned exactly when there is no failure.
    EXPECT_EQ(check.record != nullptr, check.failure.empty());
  }
}

TEST(StampChatRecord, ReplacesUserIdAndTimeWhereTheyStandElseAppends) {
  CJsonPtr own = Parse(R"({"time":"1","msg":"hi","USER_ID":"game's","msg_type":1})");
  // Members found without regard to case are replaced in place and renamed to lowercase, and the
  // time is written as a string.
  StampChatRecord(own.get(), "10086", 1700000123);
  EXPECT_EQ(CJsonText(own.get()), R"({"time":"1700000123","msg":"hi","user_id":"10086","msg_type":1})");

  CJsonPtr plain = Parse(R"({"msg":"hi"})");
  StampChatRecord(plain.get(), "3000000000", 5);
  // When neither member is present, user_id and then time are appended.
  EXPECT_EQ(CJsonText(plain.get()), R"({"msg":"hi","user_id":"3000000000","time":"5"})");
}

TEST(FilterRequest, HoldsTextThenSceneNumber) {
  CJsonPtr request = FilterRequest("你好 \"x\"", 3);
  // The text's quotes come out escaped, and the scene stays a number.
  EXPECT_EQ(CJsonText(request.get()), R"({"text":"你好 \"x\"","scene":3})");
}

TEST(AddSessionIds, AddsOnlyNonEmptyIdsTheRequestLacks) {
  CJsonPtr request = Parse(R"({"GAME_ID":"game's"})");
  // GAME_ID already matches game_id without regard to case, so g1 is not added, and the third,
  // empty id is skipped.
  AddSessionIds(request.get(), {"qqgame", "g1", "", "pk"});
  AddIfMissing(request.get(), "user_id", "");
  // An empty value adds nothing; u1 is added, and u2 is ignored because user_id is then present.
  AddIfMissing(request.get(), "user_id", "u1");
  AddIfMissing(request.get(), "user_id", "u2");
  EXPECT_EQ(CJsonText(request.get()), R"({"GAME_ID":"game's","channel":"qqgame","package_id":"pk","user_id":"u1"})");
}

}  // namespace
