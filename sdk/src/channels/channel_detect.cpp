/*
 * Decides the publishing channel in a fixed order: an engine library beside the program, then
 * launch-text keywords, then config-file keywords. The first match is stored in the session and
 * returned. With no match, the session's earlier channel stays and is returned. It also records
 * whether the launch text marks a micro client.
 */
#include "channels/channel_detect.h"

#include <windows.h>

#include "base/module_path.h"
#include "base/text_convert.h"
#include "session/config_file.h"
#include "session/config_reads.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "channels/game_engine.h"
#include "session/session.h"
#include "session/system_helpers.h"

namespace {

std::wstring ProgramFolderOrLog() {
  const std::wstring folder = base::ModuleFolder(nullptr);
  if (folder.empty()) WriteLog("无法获取可执行文件路径");
  return folder;
}

// A channel other than the game engine's: it has no keys of its own for the
// log to mask (the engine's start names its own).
void SetOtherChannel(SdkSession& session, ChannelID channel) {
  session.sChannelID = channel;
  session.sLogSecretKeys = nullptr;
}

}  // namespace

ChannelID DetectChannel(std::string launchText) {
  SdkSession& session = Session();
  WriteLog("cmdLine------" + LogPrefix(launchText));
  session.sIsMicroClient = IsMicroClientText(launchText);
  WriteLog(std::string("sIsMicroClient: ") + (session.sIsMicroClient ? "true" : "false"));

  const std::wstring folder = ProgramFolderOrLog();
  // Checked before the launch text, so a program folder holding the engine library means the
  // engine channel whatever the launch text says.
  if (GameEngineFileBeside(folder) != nullptr) {
    session.sChannelID = Game360PLUChannelID;
    Start360GameEngine();
    return Game360PLUChannelID;
  }

  if (ChannelID channel = ChannelFromLaunchText(launchText)) {
    SetOtherChannel(session, channel);
    return channel;
  }

  const std::wstring configFile = ChannelWordFile(TheConfigFolders());
  // An empty text, whether no file was found or the file read as empty, skips keyword matching.
  const std::string configText = configFile.empty() ? std::string() : ReadConfigText(configFile);
  if (!configText.empty()) {
    if (ChannelID channel = ChannelFromConfigText(configText)) {
      SetOtherChannel(session, channel);
      return channel;
    }
  }

  // Logged only when a config file was found but gave no match.
  if (!configFile.empty()) WriteLog("ini exists but no keyword matched");
  return session.sChannelID;
}

const char* GameEngineFileBeside(const std::wstring& programFolder) {
  // kGameEngineDllName is tried first, so it is the name reported when both files are present.
  for (const char* name : {kGameEngineDllName, kGameEngine32DllName}) {
    if (IsRegularFile(programFolder + base::Utf8ToWide(name))) return name;
  }
  return nullptr;
}
