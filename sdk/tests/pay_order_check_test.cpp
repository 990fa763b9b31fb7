/*
 * Tests the pay steps one at a time on parsed cJSON: the parameter check, the user id rule,
 * building the make_order request, and sorting the platform's answer. Each test parses its input,
 * calls one function and compares either the returned value or the printed JSON. Because printed
 * JSON is compared, the expected text also fixes the order of the members.
 */
#include "flows/pay_order_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "channels/channel_table.h"
#include "flows/pay_order_request.h"
#include "text/cjson_ptr.h"

namespace {

constexpr char kFullOrder[] =
    R"({"cp_product_id":"p1","server_id":"s1","server_name":"一服","role_id":"r1","role_name":"勇者","role_level":10,)"
    R"("product_name":"钻石","product_desc":"60钻石","amount":"6","count":1,"notify_url":"https://cp.example/n"})";

// An order with one member's value text replaced (or the member removed when
// value is nullptr).
std::string OrderWith(const char* name, const char* value, const std::string& base = kFullOrder) {
  // The member is deleted and then added again, so a replaced member moves to the end of the
  // object. The value is parsed as JSON text: R"("abc")" becomes a string and "0" becomes a
  // number.
  CJsonPtr order(cJSON_Parse(base.c_str()));
  cJSON_DeleteItemFromObject(order.get(), name);
  if (value != nullptr) cJSON_AddItemToObject(order.get(), name, cJSON_Parse(value));
  return CJsonText(order.get());
}

int MembersNamedExt(const cJSON* object) {
  int count = 0;
  // _stricmp counts "ext", "Ext" and "EXT" alike, which lets the hall test prove that only one ext
  // survives.
  for (const cJSON* m = object->child; m != nullptr; m = m->next) count += _stricmp(m->string, "ext") == 0;
  return count;
}

struct CheckCase {
  std::string order;
  std::wstring reason;  // empty: passes
};

TEST(CheckPayParams, RefusesTheFirstProblemInTheOrderOfTheChecks) {
  const std::wstring amount = L"调用QO_PAY()时下单金额需大于0";
  const std::wstring name = L"调用QO_PAY()时如下参数: product_name 不能为空";
  // The rows follow the order of the checks: a missing member first, then the amount, then
  // product_name. A string amount is judged by its leading number, so "5x" passes while "abc", ""
  // and "-1" fail; true and null pass. For product_name, "", 0 and 0.5 fail, while "0", 7 and
  // false pass.
  const CheckCase cases[] = {
      {"{}", L"调用QO_PAY()缺少必须参数:cp_product_id"},
      {OrderWith("notify_url", nullptr), L"调用QO_PAY()缺少必须参数:notify_url"},
      {OrderWith("role_level", nullptr), L"调用QO_PAY()缺少必须参数:role_level"},
      // Only the first missing member is named; presence counts whatever the type.
      {R"({"cp_product_id":null,"server_id":{}})", L"调用QO_PAY()缺少必须参数:server_name"},
      // A missing member is reported before a bad amount.
      {R"({"amount":"abc"})", L"调用QO_PAY()缺少必须参数:cp_product_id"},
      {OrderWith("amount", R"("abc")"), amount},
      {OrderWith("amount", R"("-1")"), amount},
      {OrderWith("amount", R"("")"), amount},
      {OrderWith("amount", "0"), amount},
      {OrderWith("amount", "-0.5"), amount},
      {OrderWith("amount", R"("5x")"), L""},
      {OrderWith("amount", "0.01"), L""},
      {OrderWith("amount", "true"), L""},
      {OrderWith("amount", "null"), L""},
      // A bad amount is reported before an empty product name.
      {OrderWith("amount", "0", OrderWith("product_name", R"("")")), amount},
      {OrderWith("product_name", R"("")"), name},
      {OrderWith("product_name", "0"), name},
      {OrderWith("product_name", "0.5"), name},
      {OrderWith("product_name", R"("0")"), L""},
      {OrderWith("product_name", "7"), L""},
      {OrderWith("product_name", "false"), L""},
      {kFullOrder, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    CJsonPtr order(cJSON_Parse(c.order.c_str()));
    ASSERT_TRUE(order);
    // The order is printed before and after the check. A check that edits the order fails here
    // even when the reason it returns is right.
    const std::string before = CJsonText(order.get());
    EXPECT_EQ(checkPayParams(order.get()), c.reason);
    EXPECT_EQ(CJsonText(order.get()), before);
  }
}

TEST(CheckPayParams, MemberNamesMatchInAnyLetterCase) {
  std::string order = OrderWith("amount", nullptr);
  // Inserting at position 1 puts "Amount" right after the opening brace, and it is the only amount
  // member, so the check must match the name without regard to case.
  order.insert(1, R"("Amount":"8",)");
  CJsonPtr parsed(cJSON_Parse(order.c_str()));
  EXPECT_EQ(checkPayParams(parsed.get()), L"");
}

// A non-empty stored id overwrites the order's user_id where it stands, renaming it to "user_id"
// and making it a string, or is appended when there is none. With an empty stored id, the order's
// own id must be a non-empty string: "" and the number 77 are refused, and the order is left
// unchanged.
TEST(PayUserRule, StoredIdReplacesInPlaceOrIsAppendedElseTheOrdersOwnMustBeThere) {
  const struct {
    const char* order;
    const char* stored;
    bool ok;
    const char* after;
  } cases[] = {
      {R"({"a":1,"user_id":"77","b":2})", "42", true, R"({"a":1,"user_id":"42","b":2})"},
      {R"({"a":1,"USER_ID":7,"b":2})", "42", true, R"({"a":1,"user_id":"42","b":2})"},
      {R"({"a":1})", "42", true, R"({"a":1,"user_id":"42"})"},
      {R"({"a":1,"user_id":"77"})", "", true, R"({"a":1,"user_id":"77"})"},
      {R"({"a":1})", "", false, R"({"a":1})"},
      {R"({"a":1,"user_id":""})", "", false, R"({"a":1,"user_id":""})"},
      {R"({"a":1,"user_id":77})", "", false, R"({"a":1,"user_id":77})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    CJsonPtr order(cJSON_Parse(c.order));
    EXPECT_EQ(ApplyPayUserRule(order.get(), c.stored), c.ok);
    EXPECT_EQ(CJsonText(order.get()), c.after);
  }
}

TEST(MakeOrderRequest, CommonPairsThenEveryOrderMemberAsOneStringValue) {
  CJsonPtr order(cJSON_Parse(
      R"({"role_name":"a&amount=1&notify_url=http://evil","amount":19999.99,"count":2,"big":3000000000,)"
      R"("flag":true,"none":null,"obj":{"x":1},"game_id":"order's","eq":"a=b","user_id":"42"})"));
  // The common pairs come first, split at "&" and "=", followed by every order member in its
  // order. The role_name holding "&" and "=" stays one value. Numbers are printed as text,
  // including 3000000000, which is past 32 bits. true, null and objects become "", and both
  // game_id members are kept.
  CJsonPtr request = BuildMakeOrderRequest("os=5&version=1.0&game_id=9&channel=tarno", order.get(), ChannelRowFor(ZhenGuChannelID).hallOrderExt);
  ASSERT_TRUE(request);
  EXPECT_EQ(CJsonText(request.get()),
            R"({"os":"5","version":"1.0","game_id":"9","channel":"tarno",)"
            R"("role_name":"a&amount=1&notify_url=http://evil","amount":"19999.99","count":"2","big":"3000000000",)"
            R"("flag":"","none":"","obj":"","game_id":"order's","eq":"a=b","user_id":"42"})");
}

TEST(MakeOrderRequest, HallChannelPutsItsExtLast) {
  const struct {
    const char* common;
    const char* order;
    const char* ext;
  } cases[] = {
      {"os=5&id=OID&key=OKEY&pfkey=PK&channel=qqgame",
       R"({"ext":"old","count":1,"product_url":"http://i/p.png","product_name":"钻石","product_desc":"60","Ext":"x"})",
       R"({"openid":"OID","openkey":"OKEY","pf":"qqgame","pfkey":"PK","count":"1","product_url":"http://i/p.png",)"
       R"("product_name":"钻石","product_desc":"60"})"},
      // Empty values are left out; pf "qqgame" unless one is given.
      {"id=&key=K&pf=", R"({"count":"","product_name":"n","product_desc":""})",
       R"({"openkey":"K","pf":"qqgame","product_name":"n"})"},
      {"id=O", R"({"pf":"union-7","count":3})", R"({"openid":"O","pf":"union-7","count":"3"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    CJsonPtr order(cJSON_Parse(c.order));
    CJsonPtr request = BuildMakeOrderRequest(c.common, order.get(), ChannelRowFor(QQGameChannelID).hallOrderExt);
    ASSERT_TRUE(request);
    // Walks to the last member: the built ext must come last and appear once, whatever "ext" or
    // "Ext" the order carried.
    const cJSON* last = request->child;
    while (last->next != nullptr) last = last->next;
    EXPECT_STREQ(last->string, "ext");
    EXPECT_STREQ(cJSON_GetStringValue(last), c.ext);
    EXPECT_EQ(MembersNamedExt(request.get()), 1);
  }
  // Other channels send the order's ext as it is.
  CJsonPtr order(cJSON_Parse(R"({"ext":"mine"})"));
  // With Game360's row the order's ext is copied unchanged after the common pairs.
  EXPECT_EQ(CJsonText(BuildMakeOrderRequest("id=O", order.get(), ChannelRowFor(Game360ChannelID).hallOrderExt).get()), R"({"id":"O","ext":"mine"})");
}

TEST(MakeOrderAnswerReading, SortsEveryAnswerFormIntoOneOutcome) {
  using Outcome = MakeOrderOutcome;
  const struct {
    const char* answer;
    Outcome outcome;
  } cases[] = {
      {"", Outcome::kUnreadable},
      {"<html>502 Bad Gateway</html>", Outcome::kUnreadable},
      {"[1,2]", Outcome::kUnreadable},
      {R"({"msg":"no code"})", Outcome::kUnreadable},
      {R"({"code":"0","data":{}})", Outcome::kUnreadable},
      {R"({"code":0})", Outcome::kUnreadable},
      {R"({"code":0,"data":"x"})", Outcome::kUnreadable},
      {R"({"code":0,"data":[]})", Outcome::kUnreadable},
      {R"({"code":1001,"msg":"商品已下架"})", Outcome::kRefused},
      {R"({"code":7})", Outcome::kRefused},
      {R"({"CODE":0,"Data":{"order_id":"o"}})", Outcome::kMade},
  };
  for (const auto& c : cases) {
    // Any text must be readable, including empty text and HTML. A code that is not a number makes
    // the answer unreadable. A non-zero code is a refusal whatever else is present. Code 0 counts
    // as made only when data is an object. Member names match in any case.
    EXPECT_EQ(ClassifyMakeOrderAnswer(ReadPlatformAnswer(c.answer)), c.outcome) << c.answer;
  }
}

}  // namespace
