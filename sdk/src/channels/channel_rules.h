// The channel numbers and the keyword rules that pick them from the launch text
// and from the configuration file's text. No Windows call.
#pragma once

#include <cstdint>
#include <string>

// Channel number, 1 to 15; 0 means no channel detected.
using ChannelID = int32_t;

inline constexpr ChannelID QQGameChannelID = 1;
inline constexpr ChannelID Game360ChannelID = 2;
inline constexpr ChannelID XLChannelID = 3;
inline constexpr ChannelID SteamChannelID = 4;
inline constexpr ChannelID ZhenGuChannelID = 5;
inline constexpr ChannelID LianXiangChannelID = 6;
inline constexpr ChannelID Game360RgChannelID = 7;
inline constexpr ChannelID SwjoyChannelID = 8;
inline constexpr ChannelID Game360PLUChannelID = 9;
inline constexpr ChannelID TarnoPcChannelID = 10;
inline constexpr ChannelID IqiyiPcChannelID = 11;
inline constexpr ChannelID FeihuoPcChannelID = 12;
inline constexpr ChannelID Game45yxPcChannelID = 13;
inline constexpr ChannelID Game9houPcChannelID = 14;
inline constexpr ChannelID Gameku25PcChannelID = 15;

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
