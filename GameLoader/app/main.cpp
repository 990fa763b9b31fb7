// mirn_main: the launcher's entry point.
#include <windows.h>
#include <shlwapi.h>

#include <new>
#include <string>

#include "base/text_convert.h"
#include "core/cmd_param.h"
#include "core/exit_notice.h"
#include "core/game_identity.h"
#include "core/known_folders.h"
#include "core/launcher_globals.h"
#include "core/launcher_messages.h"
#include "core/logger.h"
#include "ui/message_loop.h"
#include "ui/skin_resources.h"
#include "windows/game_loader_wnd.h"

namespace {

constexpr char kUnit[] = "Main.cpp";
constexpr char kFunction[] = "wWinMain";

void EnsureFolder(const std::wstring& folder) {
  if (!PathFileExistsW(folder.c_str())) CreateDirectoryW(folder.c_str(), nullptr);
}

std::wstring PrepareLogFolder() {
  std::wstring folder = GetLocalAppDataDir() + L"\\Tarno_Center";
  EnsureFolder(folder);
  folder += L"\\Log";
  EnsureFolder(folder);
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int) {
  g_hInstance = hInstance;

  const std::wstring logFolder = PrepareLogFolder();
  LoggerDirectory() = logFolder;
  LOG_LINE(2, kUnit, kFunction, L"Logger::initializePathDir:" << logFolder);

  const std::wstring title = GameTitle();
  const std::wstring mutexName = LauncherMutexName();

  // Held open for the whole run: its existence is the single-instance rule.
  const HANDLE instanceMutex = CreateMutexW(nullptr, TRUE, mutexName.c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    LOG_LINE(2, kUnit, kFunction, L"CreateMutex ERROR_ALREADY_EXISTS:" << mutexName);
    const HWND first = FindWindowW(nullptr, title.c_str());
    if (IsWindow(first)) {
      LOG_LINE(2, kUnit, kFunction, L"FindWindow:" << title);
      PostMessageW(first, WM_SHOW_MAIN_WND, 0, 0);
    }
    return 0;
  }
  if (instanceMutex) ReleaseMutex(instanceMutex);
  LOG_LINE(2, kUnit, kFunction, L"CreateMutex not ERROR_ALREADY_EXISTS:" << mutexName);

  g_hKillDoneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  std::wstring cmdJson;
  if (!ParseCmdParam(cmdJson)) {
    LOG_LINE(0, kUnit, kFunction, L"ParseCmdParam false");
    return 0;
  }
  switch (IsGameExit(cmdJson)) {
    case kGameExitDelivered:
      return 0;
    case kGameExitUndelivered:
      return 100;
    default:
      break;
  }

  if (FAILED(CoInitialize(nullptr))) {
    LOG_LINE(0, kUnit, kFunction, L"CoInitialize false");
    return 0;
  }
  ui::SetInstance(hInstance);
  // The window deletes itself after its last message, which also ends the loop.
  if (auto* window = new (std::nothrow) GameLoaderWnd(cmdJson)) {
    const HWND handle = window->Create(nullptr, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 0, 0);
    if (handle) {
      window->CenterWindow();
      if (IsWindow(handle)) ShowWindow(handle, SW_HIDE);
      ui::RunMessageLoop();
    } else {
      // No window, so no last message: the object is still ours.
      LOG_LINE(0, kUnit, kFunction, L"GameLoaderWnd Create false");
      delete window;
    }
  } else {
    LOG_LINE(0, kUnit, kFunction, L"new GameLoaderWnd false");
  }
  CoUninitialize();
  return 0;
}
