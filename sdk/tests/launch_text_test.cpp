#include "text/launch_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/param_map.h"

TEST(parseExtraInfo, TurnsEveryTokenIntoPairs) {
  struct Case {
    std::string text;
    std::string data;
  } cases[] = {
      {"-x extraInfo:id:1,key:k,pfkey:p,port:3", "-x&id=1&key=k&pfkey=p&port=3"},
      {"a  b", "a&&b"},                                  // two blanks: an empty part
      {"a:1 ", "a=1"},                                   // a final blank adds nothing
      {"extraInfo:", ""},                                // the marker alone leaves nothing
      {"xextraInfo:a:1", "a=1"},                         // the part after the marker
      {"x extraInfo:a:1,b:2 y:3", "x&a=1&b=2&y=3"},
      {"", ""},
      {" ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(parseExtraInfo(c.text), c.data) << c.text;
}

TEST(parseExtraInfo, SearchesOnlyTokensOfTenOrMoreCharacters) {
  // "extraInfo:" itself is ten characters, so a shorter token cannot hold it;
  // a long token is cut at its first marker.
  EXPECT_EQ(parseExtraInfo("pre:extraInfo:a:1,extraInfo:b"), "a=1&extraInfo=b");
}

TEST(ParseLaunchTokens, MergesExtPairsAndDropsDllDir) {
  const std::string data = ParseLaunchTokens("userId=7 gameId=9 dlldir=c ext=a%3D1%2Cdlldir%3Dx%2Cb%3D2");
  EXPECT_EQ(data, "userId=7&gameId=9&a=1&b=2");
  ParamMap map(data);
  EXPECT_FALSE(map.has("dlldir"));
  EXPECT_FALSE(map.has("ext"));
}

TEST(ParseLaunchTokens, DecodesTheExtValue) {
  struct Case {
    std::string text;
    std::string data;
  } cases[] = {
      {"ext=a%3D1%", "a=1%"},                       // "%" as the last character stays
      {"ext=a%3D1%4", "a=1%4"},                     // ... and among the last two
      {"ext=a%3D%E6%B8%B8", "a=\xE6\xB8\xB8"},      // bytes of 0x80 and above
      {"ext=a%3D%4G1", "a=\x04" "1"},                // strtol reads "4G" as 4
      {"ext=a%3D%GG", "a=%GG"},                     // no number at all: copied
      {"ext=a%3D%4142", "a=A42"},                   // only two characters are read
      {"k=1 k=2 ext=k%3D3", "k=3"},                 // later keys replace earlier ones
      {"ext=x%3D1%2C%2Cnoequals%2Cy%3D", "x=1&y="},  // pieces without "=" are skipped
      {"a=1  b=2 c", "a=1&b=2"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLaunchTokens(c.text), c.data) << c.text;
}

TEST(SplitBySpace, KeepsEmptyTokens) {
  EXPECT_EQ(SplitBySpace("a  b "), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitBySpace(" a\tb"), (std::vector<std::string>{"", "a\tb"}));
  EXPECT_TRUE(SplitBySpace("").empty());
}

TEST(UrlDecode, DecodesOnlyCompleteEscapes) {
  struct Case {
    std::string text;
    std::string decoded;
  } cases[] = {
      {"a+b", "a b"},
      {"%41%62", "Ab"},
      {"%4G", "%4G"},
      {"x%", "x%"},
      {"x%4", "x%4"},
      {"%e6%b8%B8", "\xE6\xB8\xB8"},
      {"%2B+%25", "+ %"},
      {"%00z", std::string("\0z", 2)},
      // Bytes of 0x80 and above (UTF-8 text) are neither digits nor escapes.
      {"%\xE6\xB8\xB8", "%\xE6\xB8\xB8"},
      {"\xC3%\xB6", "\xC3%\xB6"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlDecode(c.text), c.decoded) << c.text;
}

TEST(ParseDashArgs, KeepsSwitchesInOrder) {
  struct Case {
    std::string text;
    std::string data;
  } cases[] = {
      {"--token=a%20b x --source=TC -y=1 --k", "token=a b&source=TC"},
      {"--a=1 --a=2", "a=1&a=2"},                     // duplicates kept
      {"--=v --k==x", "=v&k==x"},                     // empty key; value keeps "="
      {"--q=p%26r", "q=p&r"},                         // decoded, not encoded again
      {"--source= --winid=12", "source=&winid=12"},
      {"--n=%E6%B8%B8", "n=\xE6\xB8\xB8"},
      {"-- ---a=1", "-a=1"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDashArgs(c.text), c.data) << c.text;
}

TEST(removeNULCharacters, RemovesEveryNul) {
  EXPECT_EQ(removeNULCharacters(std::string("\0a\0\0b\0", 6)), "ab");
  EXPECT_EQ(removeNULCharacters("abc"), "abc");
  EXPECT_EQ(removeNULCharacters(std::string("\0", 1)), "");
}
