#include "text/loose_json.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cjson_ptr.h"

TEST(ExtractBraceBlock, ReturnsTheFirstLevelBlock) {
  struct Case {
    std::string text;
    size_t start;
    std::string block;
  } cases[] = {
      {"x{a{b}c}d", 1, "{a{b}c}"},
      {"x{a{b}c}d", 0, "x{a{b}c}"},  // from start, whatever stands there
      {"--parameters={\"k\":\"}\"}", 13, "{\"k\":\"}"},
      {"{a{b}", 0, ""},  // the first level never closes
      {"}{}", 0, ""},    // a stray "}" lowers the level first
      {"{}", 2, ""},
      {"{}", 99, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractBraceBlock(c.text, c.start), c.block) << c.text << " @" << c.start;
}

TEST(FixJsonQuotes, LeavesJsonThatParses) {
  for (const std::string text : {"{\"a\":1}", "[1,2]", "{\"a\":1} trailing", "", "\"s\"", "  {}  "}) {
    EXPECT_EQ(FixJsonQuotes(text), text);
  }
}

TEST(FixJsonQuotes, QuotesBareKeysAndValues) {
  struct Case {
    std::string text;
    std::string fixed;
  } cases[] = {
      {"{a:1, b:[x,y], c:{d:e}}", "{\"a\":\"1\", \"b\":[x,y], \"c\":{d:\"e\"}}"},
      {"{a:1,b:x}", "{\"a\":\"1\",\"b\":\"x\"}"},
      {"{game_id: 12 ,name:  abc_1}", "{\"game_id\": \"12\" ,\"name\":  \"abc_1\"}"},
      {"{a:-1.5e3}", "{\"a\":\"-1.5e3\"}"},
      {"{a:1]2}", "{\"a\":\"1]2\"}"},                  // "]" does not end a bare value
      {"{a:[1]}", "{\"a\":[1]}"},                         // a bracket is no value start
      {"{\"a\":x}", "{\"\"a\"\":\"x\"}"},                  // quoted parts get a second pair
      {"{u:http://h/p?q=1}", "{\"u\":\"http\":\"//h/p?q=1\"}"},
      {"{k1:v1}", "{\"k1\":\"v1\"}"},
  };
  for (const auto& c : cases) EXPECT_EQ(FixJsonQuotes(c.text), c.fixed) << c.text;
}

TEST(FixJsonQuotes, BytesAboveAsciiAreNeitherLettersNorBlanks) {
  // UTF-8 text: a bare Chinese value is quoted up to the next separator, a
  // bare Chinese key is left alone (no letter starts it).
  EXPECT_EQ(FixJsonQuotes("{name:\xE6\xB8\xB8\xE6\x88\x8F,b:1}"),
            "{\"name\":\"\xE6\xB8\xB8\xE6\x88\x8F\",\"b\":\"1\"}");
  EXPECT_EQ(FixJsonQuotes("{\xE6\xB8\xB8:1}"), "{\xE6\xB8\xB8:\"1\"}");
  EXPECT_EQ(FixJsonQuotes("{a:\xA0x}"), "{\"a\":\"\xA0x\"}");
}

TEST(FixJsonQuotes, TheUsualLauncherTextBecomesReadable) {
  CJsonPtr parsed(cJSON_Parse(FixJsonQuotes("{game_id:12,channel:feihuo_pc,server:s1}").c_str()));
  ASSERT_TRUE(parsed);
  EXPECT_STREQ(cJSON_GetObjectItem(parsed.get(), "game_id")->valuestring, "12");
  EXPECT_STREQ(cJSON_GetObjectItem(parsed.get(), "channel")->valuestring, "feihuo_pc");
}
