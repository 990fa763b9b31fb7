/*
 * Picks a channel by plain substring search over the channel table's words. It walks the table's
 * precedence lists and returns the first channel that matches.
 */
#include "channels/channel_rules.h"

namespace {

bool Holds(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

ChannelMatch LaunchMatch(const std::string& text) {
  for (ChannelID channel : LaunchTextOrder()) {
    const SelectingWords& words = ChannelRowFor(channel).words;
    // Both words must appear: the hall's row needs pfkey and port, so a text holding pfkey alone
    // does not select it.
    if (words.launch != nullptr && Holds(text, words.launch) && (words.launchAlsoNeeded == nullptr || Holds(text, words.launchAlsoNeeded))) {
      return {channel, words.launch};
    }
  }
  return {};
}

ChannelMatch ConfigMatch(const std::string& text) {
  for (ChannelID channel : ConfigTextOrder()) {
    for (const char* word : ChannelRowFor(channel).words.config) {
      if (word != nullptr && Holds(text, word)) return {channel, word};
    }
  }
  return {};
}

}  // namespace

ChannelID ChannelFromLaunchText(const std::string& text) { return LaunchMatch(text).channel; }

// Goes through MatchConfigText so both functions report the same match.
ChannelID ChannelFromConfigText(const std::string& text) { return MatchConfigText(text).channel; }

ChannelMatch MatchConfigText(const std::string& text) { return ConfigMatch(text); }

bool IsMicroClientText(const std::string& text) { return Holds(text, "client=pc"); }
