#include "channels/channel_rules.h"

#include "channels/channel_table.h"

namespace {

// The order is the precedence: "360GameContext" texts may also carry the hall's
// keys, and "port" is also found inside words such as "report". The words
// themselves are in the channels' rows.
constexpr ChannelID kLaunchTextOrder[] = {
    Game360ChannelID,   QQGameChannelID,     XLChannelID,         ZhenGuChannelID,
    LianXiangChannelID, Game360RgChannelID,  SwjoyChannelID,      IqiyiPcChannelID,
    Game45yxPcChannelID, Game9houPcChannelID, Gameku25PcChannelID,
};

// Searched in the whole file text, whatever section or key holds the word.
constexpr ChannelID kConfigTextOrder[] = {SteamChannelID, FeihuoPcChannelID, TarnoPcChannelID};

bool Holds(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

ChannelMatch LaunchMatch(const std::string& text) {
  for (ChannelID channel : kLaunchTextOrder) {
    const SelectingWords& words = ChannelRowFor(channel).words;
    if (words.launch != nullptr && Holds(text, words.launch) && (words.launchAlsoNeeded == nullptr || Holds(text, words.launchAlsoNeeded))) {
      return {channel, words.launch};
    }
  }
  return {};
}

ChannelMatch ConfigMatch(const std::string& text) {
  for (ChannelID channel : kConfigTextOrder) {
    for (const char* word : ChannelRowFor(channel).words.config) {
      if (word != nullptr && Holds(text, word)) return {channel, word};
    }
  }
  return {};
}

}  // namespace

ChannelID ChannelFromLaunchText(const std::string& text) { return LaunchMatch(text).channel; }

ChannelID ChannelFromConfigText(const std::string& text) { return MatchConfigText(text).channel; }

ChannelMatch MatchConfigText(const std::string& text) { return ConfigMatch(text); }

bool IsMicroClientText(const std::string& text) { return Holds(text, "client=pc"); }
