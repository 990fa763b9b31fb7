#include "channels/channel_rules.h"

namespace {

struct KeywordRule {
  const char* keyword;
  const char* alsoNeeded;  // a second keyword that must be present too, or nullptr
  ChannelID channel;
};

// The order is the precedence: "360GameContext" texts may also carry the hall's
// keys, and "port" is also found inside words such as "report".
constexpr KeywordRule kLaunchTextRules[] = {
    {"360GameContext", nullptr, Game360ChannelID},
    {"pfkey", "port", QQGameChannelID},
    {"xlData", nullptr, XLChannelID},
    {"zhengu_pc", nullptr, ZhenGuChannelID},
    {"lenovo_pc", nullptr, LianXiangChannelID},
    {"game360rg", nullptr, Game360RgChannelID},
    {"swjoy_pc", nullptr, SwjoyChannelID},
    {"agent=iqiyi", nullptr, IqiyiPcChannelID},
    {"game45yxpc", nullptr, Game45yxPcChannelID},
    {"game9houpc", nullptr, Game9houPcChannelID},
    {"ku25_pc", nullptr, Gameku25PcChannelID},
};

// Searched in the whole file text, whatever section or key holds the word.
constexpr KeywordRule kConfigTextRules[] = {
    {"steam_pc", nullptr, SteamChannelID},
    {"[Steam]", nullptr, SteamChannelID},
    {"feihuo_pc", nullptr, FeihuoPcChannelID},
    {"tarno_pc", nullptr, TarnoPcChannelID},
};

bool Holds(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

template <size_t N>
ChannelMatch FirstMatch(const std::string& text, const KeywordRule (&rules)[N]) {
  for (const KeywordRule& rule : rules) {
    if (Holds(text, rule.keyword) && (rule.alsoNeeded == nullptr || Holds(text, rule.alsoNeeded))) {
      return {rule.channel, rule.keyword};
    }
  }
  return {};
}

}  // namespace

ChannelID ChannelFromLaunchText(const std::string& text) { return FirstMatch(text, kLaunchTextRules).channel; }

ChannelID ChannelFromConfigText(const std::string& text) { return MatchConfigText(text).channel; }

ChannelMatch MatchConfigText(const std::string& text) { return FirstMatch(text, kConfigTextRules); }

bool IsMicroClientText(const std::string& text) { return Holds(text, "client=pc"); }
