// The five values a channel takes from its own section of QOSdk_config.ini
// (the row's configSection).
// The values are UTF-8 (also when they are not ASCII).
#pragma once

#include <cstdint>
#include <string>

// The section's keys, in the order of ChannelConfigValues' members.
inline constexpr const char* kChannelSectionKeys[] = {"channel", "game_id", "game_name", "pf_game_id", "package_id"};

struct ChannelConfigValues {
  std::string channel;
  std::string gameId;
  std::string gameName;
  std::string pfGameId;
  std::string packageId;
  bool Complete() const {
    return !channel.empty() && !gameId.empty() && !gameName.empty() && !pfGameId.empty() && !packageId.empty();
  }
};

// "channel=..&game_id=..&game_name=..&pf_game_id=..&package_id=..", the start
// of every channel data such a section gives.
inline std::string ChannelSectionPairs(const ChannelConfigValues& config) {
  return "channel=" + config.channel + "&game_id=" + config.gameId + "&game_name=" + config.gameName +
         "&pf_game_id=" + config.pfGameId + "&package_id=" + config.packageId;
}

// The game's executable file name (at most 260 characters); "" when unknown.
std::wstring ProgramFileName();
// The file beside it: ConfigFileBesideProgram (session/config_file.h).

// The section's values, with the number of characters each key gave.
struct SectionRead {
  ChannelConfigValues values;
  uint32_t counts[5] = {};
};
SectionRead ReadChannelSection(const char* section, const std::wstring& file);
