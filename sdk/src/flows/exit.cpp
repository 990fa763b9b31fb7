// QO_EXIT: the logout report, the popups, the channel's resources and, on the
// Steam and platform PC channels, the launcher that tells the platform's
// desktop client that the game has ended.
#include "flows/exit.h"

#include <string>

#include <windows.h>

#include "answers/export_guard.h"
#include "channels/channel_libs_360.h"
#include "channels/channel_table.h"
#include "channels/game_engine.h"
#include "flows/exit_rules.h"
#include "flows/login_timer.h"
#include "flows/role_report.h"
#include "flows/role_rules.h"
#include "flows/session_watch.h"
#include "popup_library/popup_library.h"
#include "session/config_file.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "session/shell_execute.h"
#include "session/system_helpers.h"
#include "text/utf8.h"

namespace {

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// Set while the logout report waits for its answer: a game that calls QO_EXIT
// from that answer would otherwise report the logout again, and again.
bool gReportingLogout = false;

void ReportLogout() {
  SdkSession& s = Session();
  if (gReportingLogout) {
    WriteLog("QO_EXIT: called from the logout report's answer, no second report");
  } else if (s.sIsLogined && !s.sLastRoleInfo.empty()) {
    const std::string role = buildAutoRoleInfo("5", s.sLastRoleInfo, s.sUserId);
    WriteLog("QO_EXIT: 自动上报 event_type=5 -----" + LogPrefix(role));
    gReportingLogout = true;
    UploadRoleInternally(role);
    gReportingLogout = false;
  } else {
    WriteLog(std::string("QO_EXIT: 跳过自动上报 event_type=5, sIsLogined=") + TrueFalse(s.sIsLogined) +
             " sLastRoleInfo.empty=" + TrueFalse(s.sLastRoleInfo.empty()));
  }
}

// Only a popup library the game already has; exit never loads it.
void ClosePopups() {
  if (CloseAllWindowFn closeAll = PopupCloseAllEntry(FindLoadedPopupLibrary())) {
    WriteLog("QO_EXIT: calling TolvaPay CloseAllWindow");
    closeAll();
  }
}

// "game_name" of [tarno_pc]: the current folder's settings file when there is
// one, else the program folder's.
std::wstring ReadGameName(const std::wstring& programFolder) {
  std::wstring file = CurrentFolder() + kConfigFileName;
  if (CurrentFolder().empty() || !FileExistsW(file)) file = programFolder + L"\\" + kConfigFileName;
  wchar_t value[kIniValueBuffer] = {};
  ReadIniString(L"tarno_pc", L"game_name", value, file.c_str());
  return value;
}

bool IsRegularFileW(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void StartLauncherWithExitCommand() {
  std::wstring folder = ProgramFolder();
  if (folder.size() < 2) return;  // nothing to remove from the program's path
  folder.pop_back();              // the trailing backslash
  WriteLog("Tarno_pc QO_EXIT: curPath=" + WStringToUtf8(folder));

  const std::wstring gameName = ReadGameName(folder);
  if (!IsPlainGameName(gameName)) {
    WriteLog("Tarno_pc QO_EXIT: game_name is empty or not a plain file name, no launcher started");
    return;
  }
  const std::wstring launcher = folder + L"\\" + gameName + kLauncherSuffix;
  if (!IsRegularFileW(launcher)) {
    WriteLog("Tarno_pc QO_EXIT: " + WStringToUtf8(launcher) + " does not exist, no launcher started");
    return;
  }
  WriteLog("Tarno_pc QO_EXIT: exe=" + WStringToUtf8(gameName + kLauncherSuffix) +
           " param=" + WStringToUtf8(kExitCommandParameter));
  const HINSTANCE result = ShellExecuteFromSystem(nullptr, L"open", launcher.c_str(), kExitCommandParameter,
                                                  folder.c_str(), SW_SHOWNORMAL);
  WriteLog("Tarno_pc QO_EXIT: ShellExecute ret=" + std::to_string(reinterpret_cast<INT_PTR>(result)));
}

void ReleaseChannel() {
  switch (ChannelRowFor(Session().sChannelID).release) {
    case ChannelRelease::kStopLoginTimer:
      StopLoginTimer();
      break;
    case ChannelRelease::kLaunch360Game:
      Launch360Game();
      break;
    case ChannelRelease::kReleaseGameEngine:
      ReleaseGameEngine();
      break;
    case ChannelRelease::kLauncherExitCommand:
      StartLauncherWithExitCommand();
      break;
    case ChannelRelease::kNothing:
      break;
  }
}

}  // namespace

// Each stage runs even when an earlier one failed: the game ends after this.
// A QO_EXIT or QO_INIT the game calls from the logout report's answer has
// done (or undone) the rest.
void ExitGame() noexcept {
  BeginNewSession();
  const SessionWatch session;
  GuardExport("QO_EXIT", [] { WriteLog("--------------------------------QO_EXIT"); });
  GuardExport("QO_EXIT", ReportLogout);
  if (GuardExportOr("QO_EXIT", false, [&] { return session.Ended("QO_EXIT"); })) return;
  GuardExport("QO_EXIT", ClosePopups);
  GuardExport("QO_EXIT", ReleaseChannel);
}
