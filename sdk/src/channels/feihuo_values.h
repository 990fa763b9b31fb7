// The Feihuo launch: the values of the JSON object after "--parameters=" and
// the channel data they make with the [feihuo_pc] section (no Windows call).
#pragma once

#include <functional>
#include <string>

#include "channels/channel_section.h"

struct FeihuoValues {
  std::string uid;
  std::string token;
  std::string sid = "1";
  std::string channelId;
  std::string time;
  std::string sign;
};

// Reads them from the launch text, writing the start's log lines to log.
FeihuoValues ReadFeihuoValues(const std::string& launchText, const std::function<void(const std::string&)>& log);
std::string FeihuoChannelData(const ChannelConfigValues& config, const FeihuoValues& values);
