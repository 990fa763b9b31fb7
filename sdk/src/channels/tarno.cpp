/*
 * Supplies the channel drivers for the platform client and for Steam. At start the Tarno driver
 * builds the session's channel data from the launch text's dash arguments, then appends the pairs
 * of the channel's section from the settings file beside the program, but only when every value of
 * that section is present. At release both drivers start the game's launcher from the program
 * folder with the exit command parameter. They do so only once the [tarno_pc] game name passes
 * IsPlainGameName and the launcher file exists.
 */
#include "channels/tarno.h"

#include <string>

#include <windows.h>

#include "answers/answer_cause.h"
#include "channels/channel_section.h"
#include "channels/channel_table.h"
#include "channels/tarno_exit.h"
#include "session/config_file.h"
#include "session/config_reads.h"
#include "session/debug_log.h"
#include "session/session.h"
#include "session/shell_execute.h"
#include "session/system_helpers.h"
#include "text/launch_text.h"
#include "base/text_convert.h"

namespace {

// The dash arguments plus the section's values. An incomplete section answers
// the game with the configuration error; the initialisation goes on all the
// same.
bool Start(const std::string& launchText, const GameLine& game) {
  SdkSession& session = Session();
  session.sChannelData = ParseDashArgs(launchText);
  WriteLog("获取tarno参数--------:  ");
  const std::wstring program = ProgramFileName();
  WriteLog("DLL路径--------: " + base::WideToUtf8(program));
  const std::wstring configFile = ConfigFileBesideProgram(program);
  WriteLog("configFilePath--------: " + base::WideToUtf8(configFile));

  const SectionRead read = ReadChannelSection(ChannelSectionName(TarnoPcChannelID), configFile);
  const char* countLines[] = {"charschannel--------:", "charsgame_id--------:", "charsgame_name--------:",
                              "charspf_game_id--------:", "charspackage_id--------:"};
  // Logs how many characters were read for each of the five keys, in the order of countLines, so
  // read.counts must hold at least five entries.
  for (int i = 0; i < 5; ++i) WriteLog(countLines[i] + std::to_string(read.counts[i]));

  if (read.values.Complete()) {
    // The '&' joins the section's pairs onto the dash arguments, so that the whole channel data
    // reads as one pair text.
    session.sChannelData += '&';
    session.sChannelData += ChannelSectionPairs(read.values);
  } else {
    NoteAnswerCause(AnswerCause::kConfigInvalid);
    game.configError();
  }
  // Returns true even for an incomplete section, so the caller's initialisation continues; the
  // game has only been told of the configuration error.
  return true;
}

// "game_name" of [tarno_pc]: the current folder's settings file when there is
// one, else the program folder's.
std::wstring ReadGameName(const std::wstring& programFolder) {
  const std::wstring file = ExitGameNameFile({{}, programFolder + L"\\", CurrentFolder()});
  wchar_t value[kIniValueBuffer] = {};
  const DWORD length = ReadConfigValue(file, L"tarno_pc", L"game_name", value, kIniValueBuffer);
  // The string is built from the length ReadConfigValue returns, which drops the rest of the
  // zeroed buffer; a missing key gives an empty name, and IsPlainGameName refuses that.
  return std::wstring(value, length);
}

void StartLauncherWithExitCommand() {
  std::wstring folder = ProgramFolder();
  if (folder.size() < 2) return;  // nothing to remove from the program's path
  folder.pop_back();              // the trailing backslash
  WriteLog("Tarno_pc QO_EXIT: curPath=" + base::WideToUtf8(folder));

  const std::wstring gameName = ReadGameName(folder);
  if (!IsPlainGameName(gameName)) {
    WriteLog("Tarno_pc QO_EXIT: game_name is empty or not a plain file name, no launcher started");
    return;
  }
  // For example, folder C:\Games and name mygame give C:\Games\mygame_main.exe.
  const std::wstring launcher = folder + L"\\" + gameName + kLauncherSuffix;
  if (!IsRegularFile(launcher)) {
    WriteLog("Tarno_pc QO_EXIT: " + base::WideToUtf8(launcher) + " does not exist, no launcher started");
    return;
  }
  WriteLog("Tarno_pc QO_EXIT: exe=" + base::WideToUtf8(gameName + kLauncherSuffix) +
           " param=" + base::WideToUtf8(kExitCommandParameter));
  // The launcher runs with the program folder as its working directory; the result is only logged,
  // so a failed start ends the release step just like a successful one.
  const HINSTANCE result = ShellExecuteFromSystem(nullptr, L"open", launcher.c_str(), kExitCommandParameter,
                                                  folder.c_str(), SW_SHOWNORMAL);
  // The HINSTANCE is cast through INT_PTR only to print it; ShellExecute-style results above 32
  // mean success.
  WriteLog("Tarno_pc QO_EXIT: ShellExecute ret=" + std::to_string(reinterpret_cast<INT_PTR>(result)));
}

}  // namespace

const ChannelDriver kTarnoDriver{
    .start = Start,
    .release = StartLauncherWithExitCommand,
};

// Steam has no start step of its own; it shares only the launcher start at release.
const ChannelDriver kSteamDriver{
    .release = StartLauncherWithExitCommand,
};
