/*
 * Decides whether the command text is the game-exit command and, if it is, sends a 528-byte notice
 * record by WM_COPYDATA. Two targets are tried in order: first the window handle that the settings
 * file holds from the last start that named a source, then a window titled "Tarno Center" that
 * belongs to a running TarnoCenter.exe. The outcome becomes not-an-exit, delivered or undelivered,
 * which wWinMain turns into exit code 0 or 100. Any exception counts as not an exit command.
 */
#include "core/exit_notice.h"

#include <cwchar>
#include <set>

#include "base/text_convert.h"
#include "core/game_exit_command.h"
#include "core/logger.h"
#include "core/process_tools.h"
#include "core/settings_file.h"

namespace {

constexpr char kUnit[] = "GameLoader.cpp";
constexpr char kFunction[] = "IsGameExit";
constexpr wchar_t kClientExe[] = L"TarnoCenter.exe";
constexpr wchar_t kClientTitle[] = L"Tarno Center";

// Target 1: the handle the last platform start left in the settings file,
// used only when that start named its source.
HWND WindowFromSettings() {
  const LauncherSettings settings = ReadLauncherSettings(GetSettingsFilePath());
  if (!settings.loginSource || settings.loginSource->empty() || !settings.windowId) return nullptr;
  // The handle is stored as decimal text: "131844" gives HWND 0x20304. Text that is not a number
  // gives 0, which IsWindow rejects.
  const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi(settings.windowId->c_str())));
  return IsWindow(window) ? window : nullptr;
}

struct TitledWindowSearch {
  const std::set<DWORD>* owners;
  HWND found;
};

BOOL CALLBACK FindOwnedTitledWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<TitledWindowSearch*>(context);
  // Letter case does not count, as in a lookup by window title.
  wchar_t title[64] = {};
  // Titles longer than 63 units are cut off, and such a title cannot match "Tarno Center" anyway.
  GetWindowTextW(window, title, 64);
  if (CompareStringOrdinal(title, -1, kClientTitle, -1, TRUE) != CSTR_EQUAL) return TRUE;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (!search->owners->count(owner)) return TRUE;
  search->found = window;
  // FALSE stops EnumWindows at the first matching window.
  return FALSE;
}

}  // namespace

GameNotifyData MakeGameExitNotify(int gameId) {
  GameNotifyData record = {};
  record.gameId = gameId;
  // The record is already zeroed, so the text is "1" followed by nulls.
  wcsncpy(record.text, L"1", 260);
  record.flag = 1;
  return record;
}

bool SendGameNotify(HWND window, const GameNotifyData& record) {
  COPYDATASTRUCT copy = {};
  copy.dwData = kGameNotifyCopyDataId;
  copy.cbData = sizeof record;
  copy.lpData = const_cast<GameNotifyData*>(&record);
  // The reply of SendMessageW is not used. Success means nothing set an error during the call, so
  // any earlier error is cleared first.
  SetLastError(0);
  SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
  return GetLastError() == 0;
}

HWND FindPlatformClientWindow() {
  // Only a window of the client's own process takes the notice, however
  // many windows carry its title.
  std::set<DWORD> clients;
  WalkProcesses([&](unsigned long processId, const std::wstring& exeName) {
    if (lstrcmpiW(exeName.c_str(), kClientExe) == 0) clients.insert(processId);
    return false;
  });
  if (clients.empty()) return nullptr;
  TitledWindowSearch search = {&clients, nullptr};
  EnumWindows(FindOwnedTitledWindow, reinterpret_cast<LPARAM>(&search));
  return search.found && IsWindow(search.found) ? search.found : nullptr;
}

int IsGameExit(const std::wstring& cmdJson) noexcept {
  try {
    LOG_LINE(2, kUnit, kFunction, L"IsGameExit:" << cmdJson);
    // The text is narrowed to the ANSI code page before parsing, as ParseGameExitCommand expects.
    const GameExitCommand command = ParseGameExitCommand(base::WideToCodePage(CP_ACP, cmdJson.c_str()));
    if (!command.parsed) {
      LOG_LINE(0, kUnit, kFunction, L"reader.parse:" << cmdJson << L" false");
      // Text that fails to parse still counts when it is one of the literal forms; such a command
      // carries game id 0.
      if (!command.literal) return kNotGameExit;
      LOG_LINE(0, kUnit, kFunction, L"get type:1");
    }
    if (!command.isExit) return kNotGameExit;

    LOG_LINE(2, kUnit, kFunction, L"game exit notify:" << cmdJson);
    const GameNotifyData record = MakeGameExitNotify(command.gameId);
    if (const HWND window = WindowFromSettings(); window && SendGameNotify(window, record)) {
      return kGameExitDelivered;
    }
    if (const HWND window = FindPlatformClientWindow(); window && SendGameNotify(window, record)) {
      return kGameExitDelivered;
    }
    return kGameExitUndelivered;
  } catch (...) {
    return kNotGameExit;
  }
}
