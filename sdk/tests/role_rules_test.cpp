/*
 * Tests the role rules behind QO_UPLOAD_ROLE directly, without going through the export. They
 * cover the empty-value test, the required-member check with its balance rewrite, the role built
 * for the library's own login and logout reports, event-type reading, the three outcomes of
 * CheckRoleReport and the role it sends, the request built from common fields plus role, and the
 * summary text used by the Xunlei hooks. kRole is complete, and With changes one member of it.
 */
#include "base/text_convert.h"
#include "flows/role_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/role_values.h"
#include "text/cjson_ptr.h"

namespace {

// A complete role; tests change single members.
const char kRole[] =
    R"({"server_id":"s1","server_name":"一服","role_id":"r1","role_name":"勇者","role_level":10,)"
    R"("vip_level":1,"guild_name":"g","guild_id":"gid","balance":"12.50","event_type":"2"})";

// Removes the member and adds it back, parsed from the given JSON text, so a changed member moves
// to the end of the object; the exact-text expectations below rely on that order. "<absent>"
// leaves it out.
std::string With(const std::string& member, const std::string& value) {
  CJsonPtr role(cJSON_Parse(kRole));
  cJSON_DeleteItemFromObjectCaseSensitive(role.get(), member.c_str());
  if (value != "<absent>") cJSON_AddItemToObject(role.get(), member.c_str(), cJSON_Parse(value.c_str()));
  return CJsonText(role.get());
}

// Empty means an empty string or a number whose whole part is zero, so 0.5 counts as empty and the
// text "0" does not. Booleans, objects, null and absent members are never empty. The lookup
// ignores case, so "mixed" finds "MiXeD".
TEST(IsFieldEmpty, EmptyStringsAndZeroNumbersOnly) {
  CJsonPtr object(cJSON_Parse(R"({"s":"","t":"0","z":0,"h":0.5,"n":7,"b":false,"o":{},"x":null,"MiXeD":""})"));
  const struct {
    const char* name;
    bool empty;
  } cases[] = {{"s", true},  {"t", false}, {"z", true},  {"h", true},     {"n", false},
               {"b", false}, {"o", false}, {"x", false}, {"absent", false}, {"mixed", true}};
  for (const auto& c : cases) EXPECT_EQ(isFieldEmpty(object.get(), c.name), c.empty) << c.name;
}

// The required members are checked in a fixed order starting with server_id, and only the first
// missing one is named. Names match regardless of case, and empty strings are accepted for every
// member except server_id.
TEST(CheckRoleParams, NamesTheFirstMissingMemberInOrder) {
  CJsonPtr empty(cJSON_Parse("{}"));
  EXPECT_EQ(base::WideToUtf8(checkRoleParams(empty.get())), "调用QO_UPLOAD_ROLE()缺少必须参数:server_id");
  for (const char* name : {"server_name", "guild_id", "balance", "event_type"}) {
    CJsonPtr role(cJSON_Parse(With(name, "<absent>").c_str()));
    EXPECT_EQ(base::WideToUtf8(checkRoleParams(role.get())), std::string("调用QO_UPLOAD_ROLE()缺少必须参数:") + name);
  }
  CJsonPtr otherCase(cJSON_Parse(R"({"SERVER_ID":"1","Server_Name":"","role_id":"","role_name":"","role_level":"",)"
                                 R"("vip_level":"","guild_name":"","guild_id":"","balance":"","EVENT_TYPE":"2"})"));
  EXPECT_EQ(checkRoleParams(otherCase.get()), L"");
}

// server_id is refused as empty when it is a number with a zero whole part or an empty string. The
// string "0", null and an array pass.
TEST(CheckRoleParams, RefusesAnEmptyServerId) {
  const char kEmpty[] = "调用QO_UPLOAD_ROLE()时如下参数: server_id 不能为空";
  const struct {
    const char* serverId;
    const char* problem;
  } cases[] = {{"0", kEmpty}, {"0.5", kEmpty}, {R"("")", kEmpty}, {R"("0")", ""}, {"7", ""}, {"null", ""}, {"[]", ""}};
  for (const auto& c : cases) {
    CJsonPtr role(cJSON_Parse(With("server_id", c.serverId).c_str()));
    EXPECT_EQ(base::WideToUtf8(checkRoleParams(role.get())), c.problem) << c.serverId;
  }
}

// Numbers and numeric texts become the text of their whole part, cut toward zero (-3.7 gives
// "-3"). "abc" stays as it is, while ".5" becomes "". Booleans and null are left untouched.
TEST(CheckRoleParams, NormalisesBalanceToItsWholePartAsText) {
  const struct {
    const char* balance;
    const char* normalised;
  } cases[] = {{R"("12.50")", R"("12")"},   {"99.9", R"("99")"},     {R"("")", R"("")"},
               {"-3.7", R"("-3")"},         {R"("abc")", R"("abc")"}, {R"(".5")", R"("")"},
               {"3000000000.5", R"("3000000000")"},  // whole value, not cut to 32 bits
               {"true", "true"},            {"null", "null"}};
  for (const auto& c : cases) {
    CJsonPtr role(cJSON_Parse(With("balance", c.balance).c_str()));
    ASSERT_EQ(checkRoleParams(role.get()), L"") << c.balance;
    EXPECT_EQ(CJsonText(cJSON_GetObjectItemCaseSensitive(role.get(), "balance")), c.normalised) << c.balance;
  }
  // The member keeps its own name and place.
  CJsonPtr named(cJSON_Parse(R"({"server_id":"1","server_name":"","role_id":"","role_name":"","role_level":"",)"
                             R"("vip_level":"","guild_name":"","guild_id":"","Balance":8.2,"event_type":2})"));
  ASSERT_EQ(checkRoleParams(named.get()), L"");
  EXPECT_EQ(CJsonText(named.get()), R"({"server_id":"1","server_name":"","role_id":"","role_name":"","role_level":"",)"
                                R"("vip_level":"","guild_name":"","guild_id":"","Balance":"8","event_type":2})");
}

// Without a parseable last role, the default role of "0" and "无" values is used, and user_id is
// added only when the session has one. With a last role, the event_type and an old user_id are
// removed and added again at the end. An empty session user keeps the role's own user_id where it
// stands.
TEST(BuildAutoRoleInfo, DefaultRoleOrTheLastRoleWithEventAndUserLast) {
  EXPECT_EQ(buildAutoRoleInfo("1", "", "u9"),
            R"({"server_id":"0","server_name":"无","role_id":"0","role_name":"无","role_level":"0","vip_level":"0",)"
            R"("guild_name":"无","guild_id":"无","balance":"0","power":"0","event_type":"1","user_id":"u9"})");
  EXPECT_EQ(buildAutoRoleInfo("1", "not json", ""),
            R"({"server_id":"0","server_name":"无","role_id":"0","role_name":"无","role_level":"0","vip_level":"0",)"
            R"("guild_name":"无","guild_id":"无","balance":"0","power":"0","event_type":"1"})");
  EXPECT_EQ(buildAutoRoleInfo("5", R"({"user_id":"old","event_type":3,"server_id":"s","x":1})", "u9"),
            R"({"server_id":"s","x":1,"event_type":"5","user_id":"u9"})");
  EXPECT_EQ(buildAutoRoleInfo("5", R"({"user_id":"own","event_type":3})", ""),
            R"({"user_id":"own","event_type":"5"})");
}

// Numbers are cut to their whole part and texts are read by leading digits. The name matches
// regardless of case. Non-numeric texts, other types, absence and a non-object all give 0.
TEST(RoleEventType, NumbersStringsAndLeadingDigits) {
  const struct {
    const char* role;
    long eventType;
  } cases[] = {{R"({"event_type":3})", 3},     {R"({"event_type":"3"})", 3}, {R"({"event_type":"3abc"})", 3},
               {R"({"event_type":3.9})", 3},   {R"({"EVENT_TYPE":"4"})", 4}, {R"({"event_type":"abc"})", 0},
               {R"({"event_type":true})", 0},  {R"({})", 0},                 {"[5]", 0}};
  for (const auto& c : cases) {
    CJsonPtr role(cJSON_Parse(c.role));
    EXPECT_EQ(RoleEventType(role.get()), c.eventType) << c.role;
  }
}

struct CheckCase {
  const char* name;
  std::string text;
  bool internal;
  std::string sessionUser;
  RoleCheck::Outcome outcome;
  // Only compared for refusals in these tables.
  std::string refusalOrSent;  // refusal text, or the role as sent
};

// Interception comes before every validity check, so events 1 and 5 from the game pass with
// missing members and no user. Empty text is refused even for an internal call. The user must be
// the session's or the role's own non-empty string user_id; the number 5 does not count.
TEST(CheckRoleReport, AnswersOrBuildsWhatIsSent) {
  using O = RoleCheck::Outcome;
  const std::string complete = With("balance", "99.9");
  const CheckCase cases[] = {
      {"empty", "", false, "u", O::kRefused, "上报失败，无效的角色信息"},
      {"empty, internal", "", true, "u", O::kRefused, "上报失败，无效的角色信息"},
      {"event 1 from the game, incomplete", R"({"event_type":1})", false, "u", O::kIntercepted, ""},
      {"event 5 as text", R"({"event_type":"5"})", false, "", O::kIntercepted, ""},
      {"event 1 leading digits", R"({"event_type":"1x"})", false, "", O::kIntercepted, ""},
      {"not an object text", "[1,2]", false, "u", O::kRefused, "上报失败，无效的角色信息！"},
      {"leading blank", " {}", false, "u", O::kRefused, "上报失败，无效的角色信息！"},
      {"braces close, JSON broken", R"({"a":})", false, "u", O::kRefused, "上报失败，无效的角色信息！！"},
      {"member missing", "{}", false, "u", O::kRefused, "上报失败，调用QO_UPLOAD_ROLE()缺少必须参数:server_id"},
      {"empty server id", With("server_id", "0"), false, "u", O::kRefused,
       "上报失败，调用QO_UPLOAD_ROLE()时如下参数: server_id 不能为空"},
      {"no user id anywhere", complete, false, "", O::kRefused, "上报失败，未获取到user_id，请先调用QO_LOGIN"},
      {"own empty user id", With("user_id", R"("")"), false, "", O::kRefused,
       "上报失败，未获取到user_id，请先调用QO_LOGIN"},
      {"own numeric user id", With("user_id", "5"), false, "", O::kRefused,
       "上报失败，未获取到user_id，请先调用QO_LOGIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RoleCheck check = CheckRoleReport(c.text, c.internal, c.sessionUser);
    EXPECT_EQ(check.outcome, c.outcome);
    if (c.outcome == O::kRefused) {
      EXPECT_EQ(base::WideToUtf8(check.refusal), c.refusalOrSent);
    }
  }
}

// Internal reports of events 1 and 5 are accepted like any other. The default role's power comes
// out as a fighting member appended at the end.
TEST(CheckRoleReport, InternalReportsOfEvents1And5AreSent) {
  RoleCheck check = CheckRoleReport(buildAutoRoleInfo("1", "", "u1"), true, "u1");
  ASSERT_EQ(check.outcome, RoleCheck::Outcome::kAccepted);
  EXPECT_EQ(check.eventType, 1);
  // power "0" of the default role becomes fighting "0".
  EXPECT_EQ(CJsonText(check.sent.get()),
            R"({"server_id":"0","server_name":"无","role_id":"0","role_name":"无","role_level":"0","vip_level":"0",)"
            R"("guild_name":"无","guild_id":"无","balance":"0","power":"0","event_type":"1","user_id":"u1",)"
            R"("fighting":"0"})");
}

// Each case is checked against the entry at the same index in expected. power becomes fighting: a
// number gives its whole part as a number, and a text is copied. An existing fighting is kept, and
// a power of another type adds nothing.
TEST(CheckRoleReport, SentRoleNormalisedWithTheSessionsUserId) {
  const struct {
    const char* name;
    std::string text;
    std::string sessionUser;
    std::string sent;
  } cases[] = {
      {"balance, user appended", With("balance", R"("12.50")"), "u1",
       R"({"server_id":"s1","server_name":"一服","role_id":"r1","role_name":"勇者","role_level":10,"vip_level":1,)"
       R"("guild_name":"g","guild_id":"gid","event_type":"2","balance":"12","user_id":"u1"})"},
      {"user replaced in place", With("user_id", R"("999")") + "", "u1", ""},
      {"own user id kept without a session one", With("user_id", R"("mine")"), "", ""},
      {"power number to fighting", With("power", "12.7"), "u1", ""},
      {"power text to fighting", With("power", R"("7k")"), "u1", ""},
      {"fighting kept", With("power", "5").substr(0, With("power", "5").size() - 1) + R"(,"fighting":"x"})", "u1", ""},
      {"power of another type", With("power", "true"), "u1", ""},
  };
  // The parts that matter per case.
  const struct {
    const char* member;
    const char* value;
  } expected[] = {{"balance", R"("12")"}, {"user_id", R"("u1")"}, {"user_id", R"("mine")"}, {"fighting", "12"},
                  {"fighting", R"("7k")"}, {"fighting", R"("x")"}, {"fighting", "<absent>"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    RoleCheck check = CheckRoleReport(cases[i].text, false, cases[i].sessionUser);
    ASSERT_EQ(check.outcome, RoleCheck::Outcome::kAccepted);
    EXPECT_EQ(check.eventType, 2);
    if (!cases[i].sent.empty()) {
      EXPECT_EQ(CJsonText(check.sent.get()), cases[i].sent);
    }
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(check.sent.get(), expected[i].member);
    EXPECT_EQ(member ? CJsonText(member) : "<absent>", expected[i].value);
  }
  // The user id stays where the game put it, and only once.
  RoleCheck replaced = CheckRoleReport(With("user_id", R"("999")"), false, "u1");
  EXPECT_EQ(CJsonText(replaced.sent.get()).find(R"("user_id":"999")"), std::string::npos);
  EXPECT_EQ(cJSON_GetArraySize(replaced.sent.get()), 11);
}

// The common fields come first, split from their pair text, then each role member as one string
// value: numbers as text and true as "". Both user_id members are kept, and the "&" inside a value
// never splits it.
TEST(BuildRoleRequest, CommonFieldsThenRoleMembersEachAsOneValue) {
  CJsonPtr sent(cJSON_Parse(R"({"role_name":"x&user_id=999&server_id=1","guild_name":"A&B","n":12,"f":1.5,)"
                            R"("b":true,"user_id":"u1"})"));
  CJsonPtr request = BuildRoleRequest("os=5&user_id=u0&game_name=demo", sent.get());
  EXPECT_EQ(CJsonText(request.get()),
            R"({"os":"5","user_id":"u0","game_name":"demo","role_name":"x&user_id=999&server_id=1",)"
            R"("guild_name":"A&B","n":"12","f":"1.5","b":"","user_id":"u1"})");
  CJsonPtr noCommon = BuildRoleRequest("", sent.get());
  // With empty common text only the six role members remain.
  EXPECT_EQ(cJSON_GetArraySize(noCommon.get()), 6);
}

// The summary keeps only the four id and name values, renamed and written as texts (the number 7
// becomes "7"), in cJSON's tabbed layout. RoleValueText gives "" for an absent name and matches
// names exactly.
TEST(RoleSummaryText, RoleValuesAsTextsFormatted) {
  CJsonPtr sent(cJSON_Parse(R"({"role_id":7,"role_name":"勇者","server_id":"s1","server_name":"一服","x":1})"));
  EXPECT_EQ(RoleSummaryText(sent.get()),
            "{\n\t\"roleId\":\t\"7\",\n\t\"roleName\":\t\"勇者\",\n\t\"serverId\":\t\"s1\",\n\t\"serverName\":\t\"一服\"\n}");
  EXPECT_EQ(RoleValueText(sent.get(), "missing"), "");
  EXPECT_EQ(RoleValueText(sent.get(), "ROLE_ID"), "");  // exact names, as in a pair text
}

}  // namespace
