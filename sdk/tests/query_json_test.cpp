/*
 * Tests the conversions between pair text "k=v&..." and cJSON objects. QueryToJson keeps every
 * pair, duplicates included, as string members in text order, while ParamMap keeps one value per
 * key, with the last one winning. JsonToQuery writes the members back in order with no escaping
 * and with a fixed number format. IsJsonObjectText is a brace count and does no JSON parsing.
 */
#include "text/query_json.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/cjson_ptr.h"
#include "text/param_map.h"

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// Flattens an object into (name, value) pairs in member order; a member that is not a string fails
// a non-fatal expectation that names it, so a wrong type shows up in the report.
Members StringMembers(const cJSON* object) {
  Members members;
  for (const cJSON* m = object->child; m != nullptr; m = m->next) {
    EXPECT_TRUE(cJSON_IsString(m)) << m->string;
    members.emplace_back(m->string, m->valuestring);
  }
  return members;
}

}  // namespace

// A piece without "=" (the "c") is dropped, while an empty key or an empty value is kept. Only the
// first "=" splits ("k=v=w"), "007" stays text, empty pieces and a trailing "&" add nothing, and
// UTF-8 bytes pass through unchanged.
TEST(QueryToJson, KeepsEveryPairInTextOrderAsStrings) {
  struct Case {
    std::string text;
    Members members;
  } cases[] = {
      {"a=1&b=&c&=x&a=2", {{"a", "1"}, {"b", ""}, {"", "x"}, {"a", "2"}}},
      {"", {}},
      {"&&", {}},
      {"k=v=w&n=007&", {{"k", "v=w"}, {"n", "007"}}},
      {"name=\xE6\xB8\xB8 \xE6\x88\x8F", {{"name", "\xE6\xB8\xB8 \xE6\x88\x8F"}}},
  };
  for (const auto& c : cases) {
    CJsonPtr object(QueryToJson(c.text));
    ASSERT_TRUE(object) << c.text;
    EXPECT_TRUE(cJSON_IsObject(object.get()));
    EXPECT_EQ(StringMembers(object.get()), c.members) << c.text;
  }
}

// The same text as above gives a map where the later "a=2" replaces "a=1".
TEST(ParamMap, LaterKeysWinAndGetAddsMissingKeys) {
  ParamMap map("a=1&b=&c&=x&a=2");
  const std::map<std::string, std::string> expected = {{"", "x"}, {"a", "2"}, {"b", ""}};
  EXPECT_EQ(map.entries(), expected);
  EXPECT_TRUE(map.has("b"));   // present with an empty value
  EXPECT_FALSE(map.has("c"));  // a piece without "=" carries nothing
  EXPECT_FALSE(map.has("A"));  // lookup is case-sensitive
  // get on a key that is not there inserts it with an empty value, which is why has("missing") is
  // true afterwards.
  EXPECT_EQ(map.get("missing"), "");
  EXPECT_TRUE(map.has("missing"));
  EXPECT_EQ(map.get("a"), "2");
}

// Numbers go through the number format; true, null and an array all become empty values. The "&"
// and "=" inside a value are written raw, so "amp=p&q=r" cannot be told apart from separate pairs.
TEST(JsonToQuery, WritesMembersInOrderWithoutEncoding) {
  CJsonPtr object(cJSON_CreateObject());
  cJSON_AddStringToObject(object.get(), "a", "x y");
  cJSON_AddNumberToObject(object.get(), "n", 3);
  cJSON_AddNumberToObject(object.get(), "f", 1.5);
  cJSON_AddTrueToObject(object.get(), "b");
  cJSON_AddNullToObject(object.get(), "z");
  cJSON_AddItemToObject(object.get(), "arr", cJSON_CreateArray());
  cJSON_AddStringToObject(object.get(), "amp", "p&q=r");
  EXPECT_EQ(JsonToQuery(object.get()), "a=x y&n=3&f=1.5&b=&z=&arr=&amp=p&q=r");
  EXPECT_EQ(JsonToQuery(nullptr), "");
  CJsonPtr empty(cJSON_CreateObject());
  EXPECT_EQ(JsonToQuery(empty.get()), "");
}

// Beyond the 64-bit range, 1e19 falls to the shortest form "1e+19". -0.0 prints as "0", not "-0".
TEST(JsonToQuery, NumbersKeepTheirValue) {
  // Integral values inside the 64-bit range print as integers; every other
  // value prints as the shortest text that reads back the same (an amount of
  // 19999.99 must not become 20000).
  struct Case {
    double value;
    std::string text;
  } cases[] = {
      {5, "5"},
      {-12, "-12"},
      {0, "0"},
      {-0.0, "0"},
      {19999.99, "19999.99"},
      {0.1, "0.1"},
      {12.3456789, "12.3456789"},
      {-2.5, "-2.5"},
      {3000000000.0, "3000000000"},
      {9.2e18, "9200000000000000000"},
      {-9.2e18, "-9200000000000000000"},
      {1e19, "1e+19"},
      {1e-7, "1e-07"},
  };
  for (const auto& c : cases) {
    CJsonPtr object(cJSON_CreateObject());
    cJSON_AddNumberToObject(object.get(), "v", c.value);
    EXPECT_EQ(JsonToQuery(object.get()), "v=" + c.text) << c.value;
  }
}

TEST(JsonToQuery, SkipsMembersWithoutName) {
  CJsonPtr object(cJSON_CreateObject());
  cJSON_AddStringToObject(object.get(), "a", "1");
  // Adding through cJSON_AddItemToArray gives the object a child with no name; JsonToQuery leaves
  // it out rather than writing "=nameless".
  cJSON_AddItemToArray(object.get(), cJSON_CreateString("nameless"));
  cJSON_AddStringToObject(object.get(), "b", "2");
  EXPECT_EQ(JsonToQuery(object.get()), "a=1&b=2");
}

// The text must start with '{' (a leading blank fails) and its braces must get back to balance.
// Anything after that point is ignored ("{a}tail"), and quotes are not seen, so the '}' inside the
// string value counts as the closing brace.
TEST(IsJsonObjectText, CountsBracesOnly) {
  struct Case {
    std::string text;
    bool object;
  } cases[] = {
      {"{}", true},         {"{a}tail", true},   {"{\"k\":{\"n\":1}}", true}, {"{\"s\":\"}\"", true},
      {"", false},          {" {}", false},      {"{{}", false},              {"[{}]", false},
      {"{", false},         {"}{", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsJsonObjectText(c.text), c.object) << c.text;
}
