// The keyword rules that pick a channel from the launch text and from the
// configuration file's text; the words and their order are the channel
// table's. No Windows call.
#pragma once

#include <string>

#include "channels/channel_table.h"

// Case-sensitive substring tests, first hit wins; 0 when nothing matches.
ChannelID ChannelFromLaunchText(const std::string& text);
ChannelID ChannelFromConfigText(const std::string& text);

// The configuration text's channel and the keyword that selected it
// (nullptr and 0 when nothing matches).
struct ChannelMatch {
  ChannelID channel = 0;
  const char* keyword = nullptr;
};
ChannelMatch MatchConfigText(const std::string& text);

// The launch text asks for the micro client ("client=pc").
bool IsMicroClientText(const std::string& text);
