/*
 * Builds the Feihuo PC channel data at start. It reads the launch values, then reads the channel
 * section of the config file beside the program, and joins both through FeihuoChannelData into the
 * session's channel data, logging each step.
 */
#include "base/text_convert.h"
#include "channels/feihuo.h"

#include <string>

#include "channels/channel_section.h"
#include "channels/channel_table.h"
#include "channels/feihuo_values.h"
#include "session/config_file.h"
#include "session/debug_log.h"
#include "session/session.h"

namespace {

bool Start(const std::string& launchText, const GameLine& /*game*/) {
  WriteLog("Feihuo PC: starting init...");
  const FeihuoValues values = ReadFeihuoValues(launchText, [](const std::string& line) { WriteLog(line); });
  const std::wstring configFile = ConfigFileBesideProgram(ProgramFileName());
  WriteLog("Feihuo PC: ini path=" + base::WideToUtf8(configFile));
  const ChannelConfigValues config = ReadChannelSection(ChannelSectionName(FeihuoPcChannelID), configFile).values;
  WriteLog("Feihuo PC: ini channel=" + config.channel + " game_id=" + config.gameId + " game_name=" + config.gameName);
  // Start returns true on every path shown. A launch without usable parameters still yields
  // channel data built from FeihuoValues' defaults: sid "1" and the rest empty.
  Session().sChannelData = FeihuoChannelData(config, values);
  return true;
}

}  // namespace

const ChannelDriver kFeihuoDriver{.start = Start};
