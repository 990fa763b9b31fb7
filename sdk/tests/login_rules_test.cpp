/*
 * Tests the login rules that need no platform: BuildLoginData picks, for each channel, which query
 * parameters become members of the login data and under which names; ReadLoginAnswer turns the
 * platform's answer text into the code, message, data and optional user id the game receives;
 * IsLoginCheckDue decides when the hourly is_login check may run. LoginDataFor drives the first
 * rule through the same chain the login uses: the query text goes to a JSON object, the channel
 * number to its table row, and the result is printed. Expectations compare whole JSON texts, so
 * both the member names and their order are checked.
 */
#include "flows/login_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "channels/channel_table.h"
#include "channels/hall.h"
#include "text/query_json.h"
#include "text/cjson_ptr.h"

namespace {

// The CJsonPtr keeps the parsed parameters alive until BuildLoginData has read them; the built
// object is printed straight away and released.
std::string LoginDataFor(int channel, const std::string& pairs) {
  CJsonPtr params(QueryToJson(pairs));
  return CJsonText(BuildLoginData(ChannelRowFor(channel), params.get()).get());
}

// Every parameter name any channel reads, in a different case and order than
// the members, plus names no channel reads.
const char kAllParams[] =
    "SIGN=sg&Time=tm&User_Id=ui&auth_key=ak&ticket=tk&code=cd&qid=q&game360plu_server_id=ps&token=to&source=so&"
    "tcext=te&agent=ag&is_adult=ia&iqiyi_server_id=is&iqiyi_game_id=ig&uid=u&channel_id=ci&gid=gi&adult=ad&"
    "cp_uid=cu&cp_appid=ca&cp_exts=ce&sid=si&fcm=fc&level=lv&client=cl&ku25_server_id=ks&pid=pi&other=ot&"
    "unrelated=x&server_id=wrong";

// The output names are all lower case though kAllParams writes SIGN, Time and User_Id, so lookups
// ignore case. Each server_id member comes from that channel's own parameter
// (game360plu_server_id, iqiyi_server_id, ku25_server_id) and never from the server_id=wrong pair.
// uid takes User_Id's value "ui" on some channels and uid's "u" on others. Channels 0 and 99 fall
// back to the uid/time/sign shape of channels 5 to 7, and channel 1 is tested on its own below.
TEST(BuildLoginData, MembersPerChannelInOrder) {
  const struct {
    int channel;
    const char* data;
  } cases[] = {
      {2, R"({"uid":"ui","auth_key":"ak"})"},
      {3, R"({"user_id":"ui","auth_key":"ak"})"},
      {4, R"({"ticket":"tk"})"},
      {5, R"({"uid":"ui","time":"tm","sign":"sg"})"},
      {6, R"({"uid":"ui","time":"tm","sign":"sg"})"},
      {7, R"({"uid":"ui","time":"tm","sign":"sg"})"},
      {8, R"({"code":"cd"})"},
      {9, R"({"qid":"q","time":"tm","server_id":"ps","sign":"sg"})"},
      {10, R"({"token":"to","source":"so","tcext":"te"})"},
      {11, R"({"user_id":"ui","time":"tm","agent":"ag","is_adult":"ia","server_id":"is","iqiyi_game_id":"ig","sign":"sg"})"},
      {12, R"({"uid":"u","token":"to","time":"tm","channel_id":"ci","sign":"sg"})"},
      {13, R"({"uid":"u","time":"tm","sign":"sg","gid":"gi","adult":"ad","cp_uid":"cu","cp_appid":"ca","cp_exts":"ce"})"},
      {14, R"({"uid":"u","gid":"gi","sid":"si","fcm":"fc","time":"tm","sign":"sg","level":"lv","client":"cl"})"},
      {15, R"({"token":"to","server_id":"ks","uid":"u","pid":"pi","sign":"sg","other":"ot"})"},
      {0, R"({"uid":"ui","time":"tm","sign":"sg"})"},
      {99, R"({"uid":"ui","time":"tm","sign":"sg"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoginDataFor(c.channel, kAllParams), c.data) << "channel " << c.channel;
}

// A channel other than 1 leaves out each parameter it cannot find, so an unrelated query yields
// {}. Channel 1 always writes openid, openkey and pf.
TEST(BuildLoginData, MissingParametersAddNothingExceptOnTheHall) {
  for (int channel = 0; channel <= 15; ++channel) {
    if (channel == 1) continue;
    EXPECT_EQ(LoginDataFor(channel, "unrelated=x"), "{}") << "channel " << channel;
  }
  EXPECT_EQ(LoginDataFor(1, ""), R"({"openid":"","openkey":"","pf":"qqgame"})");
  // An empty pf counts as missing and becomes "qqgame", while id and key fill openid and openkey.
  EXPECT_EQ(LoginDataFor(1, "id=I&key=K&pf="), R"({"openid":"I","openkey":"K","pf":"qqgame"})");
  // OpenId and openkey take precedence over id and key when both are given, and a non-empty PF
  // replaces the default.
  EXPECT_EQ(LoginDataFor(1, "id=I&OpenId=O&key=K&openkey=OK&PF=union"), R"({"openid":"O","openkey":"OK","pf":"union"})");
  // Fallback names of the Xunlei login; the first present wins.
  EXPECT_EQ(LoginDataFor(3, "userId=a&authKey=b"), R"({"user_id":"a","auth_key":"b"})");
  // user_id beats userId even though userId comes first in the query: the precedence follows the
  // names the rule tries, not the order of the query.
  EXPECT_EQ(LoginDataFor(3, "userId=a&user_id=c&authKey=b"), R"({"user_id":"c","auth_key":"b"})");
  // Empty values are still values.
  EXPECT_EQ(LoginDataFor(10, "token=&source="), R"({"token":"","source":""})");
}

// A successful answer needs a numeric code 0 and an object as data. Any other shape yields code
// 200 with the failure text and empty data. A refused answer passes its own code and msg through,
// with msg empty when absent. A numeric user id becomes decimal text: 3000000000 survives past 32
// bits, and 12.9 is cut to "12".
TEST(ReadLoginAnswer, EveryAnswerShape) {
  const struct {
    const char* name;
    std::string answer;
    int code;
    const char* msg;
    const char* data;
    const char* userId;  // nullptr: none
  } cases[] = {
      {"no answer", "", 200, "登陆失败", "", nullptr},
      {"not JSON", "<html>500</html>", 200, "登陆失败", "", nullptr},
      {"array", "[1]", 200, "登陆失败", "", nullptr},
      {"no code", R"({"msg":"x","data":{"user_id":"u"}})", 200, "登陆失败", "", nullptr},
      {"code as text", R"({"code":"0","data":{"user_id":"u"}})", 200, "登陆失败", "", nullptr},
      {"refused", R"({"code":40001,"msg":"令牌失效"})", 40001, "令牌失效", "", nullptr},
      {"refused without msg", R"({"code":-2})", -2, "", "", nullptr},
      {"success without data", R"({"code":0,"msg":"ok"})", 200, "登陆失败", "", nullptr},
      {"success with data not an object", R"({"code":0,"data":"u"})", 200, "登陆失败", "", nullptr},
      {"success", R"({"code":0,"msg":"ok","data":{"user_id":"u100","nick":"玩家"}})", 0, "登录成功",
       R"({"user_id":"u100","nick":"玩家"})", "u100"},
      {"numeric id beyond 32 bits", R"({"code":0,"data":{"user_id":3000000000}})", 0, "登录成功",
       R"({"user_id":3000000000})", "3000000000"},
      {"numeric id with fraction", R"({"code":0,"data":{"user_id":12.9}})", 0, "登录成功", R"({"user_id":12.9})", "12"},
      {"no user id", R"({"code":0,"data":{"nick":"n"}})", 0, "登录成功", R"({"nick":"n"})", nullptr},
      {"null user id", R"({"code":0,"data":{"user_id":null}})", 0, "登录成功", R"({"user_id":null})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoginOutcome outcome = ReadLoginAnswer(c.answer);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.msg, c.msg);
    EXPECT_EQ(outcome.data, c.data);
    // has_value is compared first, and the guard below dereferences only when both sides hold an
    // id, so a mismatch fails without touching an empty optional.
    EXPECT_EQ(outcome.userId.has_value(), c.userId != nullptr);
    if (c.userId && outcome.userId) {
      EXPECT_EQ(*outcome.userId, c.userId);
    }
  }
}

// Here one second is 10,000,000 ticks, so 3599 seconds is not yet due. A clock that went back is
// never due, and last == 0 means no check has been made, so any time is due.
TEST(IsLoginCheckDue, OnlyAfterAWholeHour) {
  const int64_t last = 17000000000000000LL;
  const int64_t second = 10000000;
  EXPECT_FALSE(IsLoginCheckDue(last, last));
  EXPECT_FALSE(IsLoginCheckDue(last + 3599 * second, last));
  EXPECT_FALSE(IsLoginCheckDue(last + kTicksPerHour - 1, last));
  EXPECT_TRUE(IsLoginCheckDue(last + kTicksPerHour, last));
  EXPECT_TRUE(IsLoginCheckDue(last + 5 * kTicksPerHour, last));
  EXPECT_FALSE(IsLoginCheckDue(last - 2 * kTicksPerHour, last));  // the clock went back
  EXPECT_TRUE(IsLoginCheckDue(last, 0));                            // never checked
}

}  // namespace
