/*
 * Checks the text and decision helpers of the init flow: the anti-addiction verdict and its log
 * lines, rewriting of launch and channel texts, number readers, Feihuo launch parameters, the JWT
 * VIP level, sorting of the init answer and the game data printed back. Most tests run a table of
 * inputs through one function and stream the input beside each expectation, so a failing row names
 * itself. Feihuo's log lines are gathered through the callback passed on each call.
 */
#include "flows/init_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "channels/anti_addiction.h"
#include "channels/channel_section.h"
#include "channels/channel_table.h"
#include "channels/feihuo_values.h"
#include "channels/game360_text.h"
#include "channels/iqiyi.h"
#include "text/json_integer.h"
#include "text/json_member_text.h"
#include "text/jwt.h"
#include "text/launch_text.h"

namespace {

// Follows an hour outside 20:00-22:00 even when no minutes are left: 0 at hour 7 gives this line,
// 0 at hour 20 gives kUsedUp, so the hour is judged before the minutes.
const std::string kRefuseClosed = "[防沉迷] 当前不在开放时间(20:00-22:00)，拒绝登录";
const std::string kMinorMayPlay = "[防沉迷] 未成年人当次可游戏";
const std::string kUsedUp = "[防沉迷] 今日游戏时长已用完，拒绝登录";

// Builds a minor's middle line with the hour zero-padded to two digits, e.g. HourLine(7, false)
// writes 07:00 and the "no" answer.
std::string HourLine(int hour, bool open) {
  char line[128];
  std::snprintf(line, sizeof line, "[防沉迷] 当前时间: %02d:00, 是否在开放时段(20:00-22:00): %s", hour,
                open ? "是" : "否");
  return line;
}

}  // namespace

// A positive result is minutes left and is allowed only at hours 20 and 21, so 22 is already
// outside. 0 is refused at every hour, -1 and -7 are allowed at every hour, -2 is always refused,
// and the loader's own codes are allowed whatever the hour.
TEST(AntiAddiction, DecidesByResultAndLocalHour) {
  struct Case {
    int32_t result;
    int hour;
    bool allowed;
  } cases[] = {
      {30, 19, false}, {30, 20, true},  {30, 21, true},  {30, 22, false}, {30, 0, false},
      {0, 19, false},  {0, 20, false},  {0, 21, false},  {0, 22, false},
      {-1, 19, true},  {-1, 20, true},  {-1, 21, true},  {-1, 22, true},
      {-2, 19, false}, {-2, 20, false}, {-2, 21, false}, {-2, 22, false},
      {-7, 19, true},  {-7, 20, true},  {-7, 21, true},  {-7, 22, true},
      // The loader's own failures (library or entry missing) let the player in.
      {-11000, 19, true}, {-11000, 22, true}, {-11001, 3, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideAntiAddiction(c.result, c.hour).allowed, c.allowed) << c.result << " at " << c.hour;
  }
}

// A minor with a count of minutes gets three lines (minutes, hour line, verdict). The other
// results get one fixed line each.
TEST(AntiAddiction, WritesTheLinesOfEachRow) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(DecideAntiAddiction(-1, 3).logLines, Lines{"[防沉迷] 实名认证为成年人，游戏不受限制"});
  EXPECT_EQ(DecideAntiAddiction(-2, 20).logLines,
            Lines{"[防沉迷] 未成年人不允许登录（当前不在开放时段或时长已用完）"});
  EXPECT_EQ(DecideAntiAddiction(-11000, 20).logLines, Lines{"[防沉迷] 实名认证进行中或其他错误，继续流程"});
  EXPECT_EQ(DecideAntiAddiction(30, 19).logLines,
            (Lines{"[防沉迷] 未成年人，剩余游戏时间: 30 分钟", HourLine(19, false), kRefuseClosed}));
  EXPECT_EQ(DecideAntiAddiction(30, 21).logLines,
            (Lines{"[防沉迷] 未成年人，剩余游戏时间: 30 分钟", HourLine(21, true), kMinorMayPlay}));
  EXPECT_EQ(DecideAntiAddiction(0, 20).logLines,
            (Lines{"[防沉迷] 未成年人，剩余游戏时间: 0 分钟", HourLine(20, true), kUsedUp}));
  EXPECT_EQ(DecideAntiAddiction(0, 7).logLines,
            (Lines{"[防沉迷] 未成年人，剩余游戏时间: 0 分钟", HourLine(7, false), kRefuseClosed}));
}

// Only the first "server_id=" found is examined, and it is renamed only at the text's start or
// after "&". In "xserver_id=1&server_id=7" the first match lies inside xserver_id, so nothing
// changes. In "a=server_id=3" it follows "=", so nothing changes there either.
TEST(ChangeServerIdKey, RenamesOnlyTheFirstOccurrenceAtAPairStart) {
  struct Case {
    const char* text;
    const char* changed;
  } cases[] = {
      {"a=1&server_id=7", "a=1&ku25_server_id=7"},
      {"server_id=7&b=2", "ku25_server_id=7&b=2"},
      {"xserver_id=1&server_id=7", "xserver_id=1&server_id=7"},  // only the first one is examined
      {"server_id=1&server_id=2", "ku25_server_id=1&server_id=2"},
      {"a=1", "a=1"},
      {"a=server_id=3", "a=server_id=3"},
      {"", ""},
  };
  // The key comes from the channel table row, so these rows follow whatever the table holds.
  const char* const ku25Key = ChannelRowFor(Gameku25PcChannelID).launchServerIdKey;
  for (const Case& c : cases) EXPECT_EQ(ChangeServerIdKey(c.text, ku25Key), c.changed) << c.text;
  // The whole "server_id=" is replaced by the key given, its "=" included.
  EXPECT_EQ(ChangeServerIdKey("game_id=1&server_id=7", "game360plu_server_id="), "game_id=1&game360plu_server_id=7");
}

// Indexed by channel ID 0 to 15. "-" stands for a null key so that strings can be compared. An ID
// beyond the table, such as 99, gives nullptr.
TEST(UserIdKey, PerChannel) {
  const char* const expected[16] = {"-",       "id",  "-",   "userId", "-",   "user_id", "user_id", "user_id",
                                    "-",       "-",   "-",   "user_id", "uid", "uid",     "uid",     "uid"};
  for (ChannelID channel = 0; channel < 16; ++channel) {
    const char* key = UserIdKeyFor(channel);
    EXPECT_EQ(std::string(key == nullptr ? "-" : key), expected[channel]) << channel;
  }
  EXPECT_EQ(UserIdKeyFor(99), nullptr);
}

// Leading blanks are skipped, trailing text is ignored ("12abc" gives 12), and out-of-range values
// are rejected, not clamped. Empty text reads as 0, while "abc", "-" and " " read as no number.
TEST(IqiyiNumber, ReadsTheLeadingDecimalNumberOf32Bits) {
  struct Case {
    const char* text;
    std::optional<int32_t> number;
  } cases[] = {
      {"", 0},           {"1011", 1011},        {"  42", 42},     {"-5", -5},         {"+5", 5},
      {"12abc", 12},     {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
      {"abc", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt}, {"-", std::nullopt}, {" ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingInt32(c.text), c.number) << c.text;
}

// Complete() fails when any value is empty, shown here with the name. The pairs always come in the
// order channel, game_id, game_name, pf_game_id, package_id. Default Feihuo values give sid=1, and
// slug repeats the game name.
TEST(ChannelData, IqiyiFeihuoAndTarnoTexts) {
  const ChannelConfigValues config{"ch", "g1", "name", "pf", "pk"};
  EXPECT_TRUE(config.Complete());
  EXPECT_FALSE((ChannelConfigValues{"ch", "g1", "", "pf", "pk"}.Complete()));
  EXPECT_EQ(ChannelSectionPairs(config), "channel=ch&game_id=g1&game_name=name&pf_game_id=pf&package_id=pk");
  EXPECT_EQ(IqiyiChannelData(config, {"u", "1011", "3", "t", "s"}),
            "channel=ch&game_id=g1&game_name=name&pf_game_id=pf&package_id=pk&user_id=u&agent=iqiyi"
            "&iqiyi_game_id=1011&iqiyi_server_id=3&time=t&sign=s");
  FeihuoValues values;
  EXPECT_EQ(FeihuoChannelData(config, values),
            "channel=ch&game_id=g1&game_name=name&pf_game_id=pf&package_id=pk&uid=&token=&sid=1&channel_id="
            "&slug=name&time=&sign=");
}

// The object after "--parameters=" runs up to its closing brace and may use unquoted names and
// values. Numbers become integer text (12.9 gives 12, 3000000000 is kept whole). Token, channel_id
// and sign take text only. A missing sid gives "1" and a null sid gives "0". No brace, or a brace
// never closed, leaves the defaults.
TEST(FeihuoValues, TakesTheParametersObject) {
  struct Case {
    std::string launch;
    FeihuoValues values;
  } cases[] = {
      {"game.exe", {}},
      {"--parameters={\"uid\":3000000000,\"token\":\"t\",\"sid\":2,\"channel_id\":5,\"time\":1700000000,"
       "\"sign\":\"s\"} x",
       {"3000000000", "t", "2", "5", "1700000000", "s"}},
      {"--parameters={uid:77,token:tk,channel_id:c9}", {"77", "tk", "1", "c9", "", ""}},
      // Numbers where texts belong, and texts where numbers may be.
      {"--parameters={\"uid\":\"u1\",\"token\":5,\"sid\":\"s2\",\"channel_id\":true,\"time\":\"t\",\"sign\":1}",
       {"u1", "", "s2", "", "t", ""}},
      {"--parameters={\"uid\":12.9,\"sid\":null}", {"12", "", "0", "", "", ""}},
      {"--parameters=no brace", {}},
      {"--parameters={\"uid\":1", {}},  // never closed
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    const FeihuoValues v = ReadFeihuoValues(c.launch, [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(std::vector<std::string>({v.uid, v.token, v.sid, v.channelId, v.time, v.sign}),
              std::vector<std::string>({c.values.uid, c.values.token, c.values.sid, c.values.channelId,
                                        c.values.time, c.values.sign}))
        << c.launch;
    // Whatever the input, the last line sums up uid, token and sid.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Feihuo PC: uid=" + v.uid + " token=" + v.token + " sid=" + v.sid);
  }
}

// With no "--parameters=" the logged position is the 64-bit not-found value. In the second call
// the key sits at 2 and the brace at 2 + 13 = 15. The 5 raw bytes are then reprinted as JSON of 9
// bytes, with the value quoted.
TEST(FeihuoValues, LogsPositionsAsUnsigned64BitNumbers) {
  std::vector<std::string> log;
  ReadFeihuoValues("abc", [&](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(log.front(), "Feihuo PC: str.len=3 paramKeyPos=18446744073709551615");
  log.clear();
  ReadFeihuoValues("x --parameters={a:1}", [&](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(log, (std::vector<std::string>{"Feihuo PC: str.len=20 paramKeyPos=2", "Feihuo PC: jsonStart=15",
                                           "Feihuo PC: parametersJson len=5 raw:{a:1}",
                                           "Feihuo PC: parsedJson len=9 result:{\"a\":\"1\"}",
                                           "Feihuo PC: uid= token= sid=1"}));
}

// The level comes back as text. A payload without a level, empty text or text without dots gives
// nothing.
TEST(JwtVipLevel, FromTheTokenPayload) {
  // {"vip_info":{"level":5}} and {"vip_info":{}} as JWT payloads.
  EXPECT_EQ(JwtVipLevel("h.eyJ2aXBfaW5mbyI6eyJsZXZlbCI6NX19.s"), "5");
  EXPECT_EQ(JwtVipLevel("h.eyJ2aXBfaW5mbyI6e319.s"), std::nullopt);
  EXPECT_EQ(JwtVipLevel(""), std::nullopt);
  EXPECT_EQ(JwtVipLevel("not a token"), std::nullopt);
}

// Success needs a code of exactly 0 as a whole number and data that is an object. Code 0 without
// an object for data is unreadable, not refused. Any other whole 32-bit code is a refusal, with
// msg kept only when it is text. String, fractional or out-of-range codes, a non-object root and a
// missing code are all unreadable. Member names match regardless of letter case.
TEST(InitAnswer, SortsTheAnswerIntoItsThreeKinds) {
  using Kind = InitAnswer::Kind;
  struct Case {
    const char* text;
    Kind kind;
    int32_t code;
    const char* msg;
  } cases[] = {
      {"{\"code\":0,\"msg\":\"ok\",\"data\":{}}", Kind::kSucceeded, 0, ""},
      {"{\"code\":1001,\"msg\":\"游戏不存在\"}", Kind::kRefused, 1001, "游戏不存在"},
      {"{\"code\":7}", Kind::kRefused, 7, ""},
      {"{\"code\":7,\"msg\":3}", Kind::kRefused, 7, ""},
      {"{\"CODE\":7,\"Msg\":\"m\"}", Kind::kRefused, 7, "m"},  // names without regard to case
      {"", Kind::kUnreadable, 0, ""},
      {"oops", Kind::kUnreadable, 0, ""},
      {"[0]", Kind::kUnreadable, 0, ""},
      {"{\"code\":\"0\",\"data\":{}}", Kind::kUnreadable, 0, ""},
      {"{\"code\":0.9,\"data\":{}}", Kind::kUnreadable, 0, ""},
      {"{\"code\":-0.5,\"data\":{}}", Kind::kUnreadable, 0, ""},
      {"{\"code\":1e10,\"data\":{}}", Kind::kUnreadable, 0, ""},
      {"{\"code\":-2147483649,\"data\":{}}", Kind::kUnreadable, 0, ""},
      {"{\"code\":-2147483648}", Kind::kRefused, INT32_MIN, ""},
      {"{\"msg\":\"ok\",\"data\":{}}", Kind::kUnreadable, 0, ""},
      {"{\"code\":0,\"msg\":\"ok\"}", Kind::kUnreadable, 0, ""},
      {"{\"code\":0,\"data\":[]}", Kind::kUnreadable, 0, ""},
      {"{\"code\":0,\"data\":null}", Kind::kUnreadable, 0, ""},
  };
  for (const Case& c : cases) {
    const InitAnswer answer = ReadInitAnswer(c.text);
    EXPECT_EQ(answer.kind, c.kind) << c.text;
    if (c.kind == Kind::kRefused) {
      EXPECT_EQ(answer.code, c.code) << c.text;
      EXPECT_EQ(answer.msg, c.msg) << c.text;
    }
    // Data is present exactly when the answer succeeded.
    EXPECT_EQ(answer.data != nullptr, c.kind == Kind::kSucceeded) << c.text;
  }
}

// The base URL is read from data.ext.bind_phone_url only when ext is an object and the URL is
// text. BindPhoneUrl appends four pairs behind the existing query with "&". The 360 values need
// appid and qid as text, so a numeric qid yields nothing.
TEST(InitAnswer, BindPhoneUrlAnd360Values) {
  const InitAnswer answer = ReadInitAnswer(
      "{\"code\":0,\"data\":{\"ext\":{\"bind_phone_url\":\"http://h/b?a=1\"},"
      "\"channel_init_params\":{\"appid\":\"A\",\"qid\":\"42\"}}}");
  ASSERT_EQ(answer.kind, InitAnswer::Kind::kSucceeded);
  EXPECT_EQ(BindPhoneUrlBase(answer.data), "http://h/b?a=1");
  EXPECT_EQ(BindPhoneUrl("http://h/b?a=1", "u", "g", "p", "k"),
            "http://h/b?a=1&user_id=u&game_id=g&pf_game_id=p&package_id=k");
  const auto values = ReadSdk360InitValues(answer.data);
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ(values->appId, "A");
  EXPECT_EQ(values->qid, "42");

  for (const char* text : {"{\"code\":0,\"data\":{}}", "{\"code\":0,\"data\":{\"ext\":\"{}\"}}",
                           "{\"code\":0,\"data\":{\"ext\":{\"bind_phone_url\":1}}}"}) {
    const InitAnswer other = ReadInitAnswer(text);
    EXPECT_EQ(BindPhoneUrlBase(other.data), std::nullopt) << text;
    EXPECT_EQ(ReadSdk360InitValues(other.data).has_value(), false) << text;
  }
  const InitAnswer numericQid = ReadInitAnswer("{\"code\":0,\"data\":{\"channel_init_params\":{\"appid\":\"A\",\"qid\":42}}}");
  EXPECT_FALSE(ReadSdk360InitValues(numericQid.data).has_value());
}

// All five names are written in a fixed order, empty values included. A quote is escaped with a
// backslash, and non-ASCII text is written unchanged.
TEST(GameData, FiveTextMembersInOrderEvenWhenEmpty) {
  PrintedGameData printed = PrintGameData({});
  ASSERT_EQ(printed.status, PrintedGameData::Status::kPrinted);
  EXPECT_EQ(printed.text, "{\"callback_key\":\"\",\"server_id\":\"\",\"xunlei_viplv\":\"\",\"channel\":\"\",\"client\":\"\"}");
  printed = PrintGameData({"k\"ey", "sk9", "5", "渠道", "pc"});
  EXPECT_EQ(printed.text,
            "{\"callback_key\":\"k\\\"ey\",\"server_id\":\"sk9\",\"xunlei_viplv\":\"5\",\"channel\":\"渠道\","
            "\"client\":\"pc\"}");
}

// Any number form whose exact value is whole and fits in 32 bits is accepted: "1500e-2" gives 15
// and "2.5E+1" gives 25. "1e-999" is not taken as zero, and a trailing blank, quotes or a word are
// rejected.
TEST(Int32FromNumberText, WholeNumbersWithin32BitsAsWritten) {
  const struct {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"0", 0},           {"-0", 0},           {"0.0", 0},          {"0e7", 0},
      {"7", 7},           {"-7", -7},          {"007", 7},          {"5.0", 5},
      {"2e3", 2000},      {"2.5E+1", 25},      {"1500e-2", 15},     {"1.", 1},
      {"2147483647", INT32_MAX},               {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},            {"-2147483649", std::nullopt},
      {"0.9", std::nullopt},                   {"1e-999", std::nullopt},
      {"1e10", std::nullopt},                  {"1e999999999999", std::nullopt},
      {"0.0000000000000000000001", std::nullopt},
      {"", std::nullopt}, {"-", std::nullopt}, {"1e", std::nullopt}, {"\"0\"", std::nullopt},
      {"true", std::nullopt}, {"1 ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Int32FromNumberText(c.text), c.value) << c.text;
}

TEST(RootMemberText, TheValueTextOfTheNthMemberAsCJsonReadsIt) {
  // The text holds a byte-order mark, CRLF, a tab, and quotes and brackets inside strings. The
  // reader must skip all of these to find where each value ends.
  const std::string answer = "\xEF\xBB\xBF {\"msg\" :\r\n\"a,\\\"}\" ,\"data\":{\"x\":[1,\"]\"]},\"code\"\t:\n1e-999 }";
  EXPECT_EQ(RootMemberText(answer, 0), "\"a,\\\"}\"");
  EXPECT_EQ(RootMemberText(answer, 1), "{\"x\":[1,\"]\"]}");
  EXPECT_EQ(RootMemberText(answer, 2), "1e-999");
  EXPECT_EQ(RootMemberText(answer, 3), std::nullopt);
  // The NUL ends the text that is read, so the second member is never seen.
  EXPECT_EQ(RootMemberText(std::string("{\"code\":1\0,\"x\":2}", 18), 1), std::nullopt);  // up to the NUL
  EXPECT_EQ(RootMemberText("[1,2]", 0), std::nullopt);
  EXPECT_EQ(RootMemberText("{\"a\":\"open", 0), std::nullopt);
}

// Values are cut toward zero and held to the signed 64-bit range, so 1e30 gives the largest value.
// A null item gives empty text.
TEST(IntegerText, KeepsSixtyFourBits) {
  EXPECT_EQ(IntegerText(3000000000.0), "3000000000");
  EXPECT_EQ(IntegerText(-3000000000.0), "-3000000000");
  EXPECT_EQ(IntegerText(12.9), "12");
  EXPECT_EQ(IntegerText(-12.9), "-12");
  EXPECT_EQ(IntegerText(1e30), "9223372036854775807");
  EXPECT_EQ(IntegerText(-1e30), "-9223372036854775808");
  EXPECT_EQ(JsonIntegerText(nullptr), "");
}
