/*
 * Tests the pure text rules that map launch text and configuration text to a ChannelID, where 0
 * means no channel matched. Launch keywords are checked in a fixed precedence, and configuration
 * keywords in a separate order. Smaller helpers detect the micro client, turn commas into
 * ampersands and strip a final ".exe".
 */
#include "channels/channel_rules.h"

#include <gtest/gtest.h>

#include "channels/game360_text.h"

// The cases show the precedence: 360 before QQGame, QQGame before Xunlei, Xunlei before iQIYI,
// Lenovo before ku25, 45yx before 9hou. QQGame needs both "pfkey" and "port" as plain substrings,
// so "report" counts as "port", and matching is case-sensitive.
TEST(ChannelFromLaunchText, FirstKeywordInPrecedenceOrderWins) {
  struct Case {
    const char* text;
    ChannelID expected;
  } cases[] = {
      {"", 0},
      {"360GameContext={}&pfkey=k&port=1", Game360ChannelID},
      {"pfkey=k&port=1&xlData=j", QQGameChannelID},
      {"pfkey=k&openid=1", 0},                      // pfkey without port
      {"report=1&pfkey=k", QQGameChannelID},        // "port" inside "report"
      {"port=1", 0},
      {"xlData=j&agent=iqiyi", XLChannelID},
      {"zhengu_pc", ZhenGuChannelID},
      {"channel=lenovo_pc&ku25_pc", LianXiangChannelID},
      {"game360rg", Game360RgChannelID},
      {"swjoy_pc", SwjoyChannelID},
      {"user_id=1&agent=iqiyi&sign=s", IqiyiPcChannelID},
      {"agent=IQIYI", 0},                           // case-sensitive
      {"game45yxpc&game9houpc", Game45yxPcChannelID},
      {"game9houpc", Game9houPcChannelID},
      {"ku25_pc", Gameku25PcChannelID},
      {"steam_pc tarno_pc feihuo_pc", 0},           // configuration keywords only count in the file
      {"360GameEngine64.dll", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ChannelFromLaunchText(c.text), c.expected) << c.text;
}

// Steam matches "steam_pc" or "[Steam]" but not "[steam]", and it comes before Feihuo, which comes
// before Tarno. The whole file is searched, comments included.
TEST(ChannelFromConfigText, SearchesTheWholeFileInItsOwnOrder) {
  struct Case {
    const char* text;
    ChannelID expected;
  } cases[] = {
      {"", 0},
      {"[setting]\ndebug=1\n", 0},
      {"[tarno_pc]\nchannel=tarno_pc\n[Steam]\n", SteamChannelID},
      {"[setting]\nname=steam_pc\n", SteamChannelID},
      {"[steam]\n", 0},
      {"[feihuo_pc]\n[tarno_pc]\n", FeihuoPcChannelID},
      {"; tarno_pc in a comment\n", TarnoPcChannelID},
      {"xlData=1\n360GameContext\n", 0},            // launch keywords do not count here
  };
  for (const auto& c : cases) EXPECT_EQ(ChannelFromConfigText(c.text), c.expected) << c.text;
}

// A case-sensitive substring search, so "client=pc2" matches but extra spaces or "PC" do not.
TEST(IsMicroClientText, LooksForClientEqualsPcAnywhere) {
  EXPECT_TRUE(IsMicroClientText("client=pc"));
  EXPECT_TRUE(IsMicroClientText("a=1&client=pc2"));
  EXPECT_FALSE(IsMicroClientText("client=PC"));
  EXPECT_FALSE(IsMicroClientText("client = pc"));
}

TEST(CommaToAmp, ReplacesEveryCommaAndNothingElse) {
  EXPECT_EQ(CommaToAmp("game_id=1,server_id=2,,x=a&b"), "game_id=1&server_id=2&&x=a&b");
  EXPECT_EQ(CommaToAmp(""), "");
  // Works over the whole std::string length, so an embedded NUL neither stops the replacement nor
  // is dropped.
  EXPECT_EQ(CommaToAmp(std::string("a,\0,b", 5)), std::string("a&\0&b", 5));
}

// Only a final ".exe", compared without regard to case, is removed. ".exe" becomes empty, while
// "exe", "game.ex" and "game.exe.bak" stay as they are.
TEST(ExeBaseNameFromFileName, DropsAFinalExeOfAnyCaseFromLongerNames) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Game.EXE", "Game"}, {"game.exe", "game"}, {"game", "game"},   {"a.Exe", "a"},
      {".exe", ""},         {"exe", "exe"},       {"a.e", "a.e"},     {"game.exe.bak", "game.exe.bak"},
      {"game.ex", "game.ex"}, {"x.dll", "x.dll"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExeBaseNameFromFileName(c.name), c.expected) << c.name;
}
