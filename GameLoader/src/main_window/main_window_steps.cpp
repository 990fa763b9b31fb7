/*
 * Steps of the main window's life outside its message handling: gathering the start data, choosing
 * how to start, closing, raising and the tray menu. PrepareMainWindow must run first, because it
 * parses the command-line JSON into the members that ChooseStartMode, CloseMainWindow and the game
 * start read. Handles of other windows arrive as decimal text and become HWNDs through
 * HandleFromDecimal.
 */
#include "main_window/main_window_steps.h"

#include <wininet.h>

#include "base/system_library.h"
#include "core/exit_notice.h"
#include "core/game_identity.h"
#include "core/install_registry.h"
#include "core/known_folders.h"
#include "core/launcher_messages.h"
#include "core/logger.h"
#include "core/settings_file.h"
#include "game/game_start.h"
#include "install/download_page.h"
#include "page/game_page.h"

namespace {

constexpr char kUnit[] = "GameLoader.cpp";
constexpr DWORD kSuppressCookiePersist = 3;  // INTERNET_SUPPRESS_COOKIE_PERSIST, not in MinGW's wininet.h

HWND HandleFromDecimal(const std::wstring& text) {
  // Empty or non-numeric text gives 0, a null handle.
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi(text.c_str())));
}

}  // namespace

bool SetProcessInternetOption(DWORD option, const void* buffer, DWORD length) {
  // wininet.dll is looked up at run time, and the null internet handle applies the option to the
  // whole process. The result is false when the function is absent or the call fails.
  const auto setOption = base::FindSystemFunction<decltype(InternetSetOptionW)>(L"wininet.dll", "InternetSetOptionW");
  return setOption && setOption(nullptr, option, const_cast<void*>(buffer), length);
}

MainWindowStart PrepareMainWindow(const std::wstring& cmdJson, const std::wstring& settingsPath,
                                  const SetInternetOption& setOption) {
  constexpr char kFunction[] = "GameLoaderWnd::InitWindow";
  MainWindowStart start;
  start.programFilesX86Dir = GetProgramFilesX86Dir();
  start.gameCode = GameCode();
  // gameCode must be set first, because the exe path and the register folder both build on it.
  start.gameExePath = GetGameExePath(start.gameCode);
  ParseCmdJson(cmdJson, settingsPath, start.members);  // its result changes nothing here
  const CmdMembers& m = start.members;
  start.registerDir = RegisterDirFor(m.instGamePath, start.programFilesX86Dir, start.gameCode);
  // The game-manager window is told of type mode 1 only when its handle was given.
  if (m.typeMode == L"1" && !m.gameMgrId.empty()) {
    PostMessageW(HandleFromDecimal(m.gameMgrId), WM_GAME_TYPEMODE_START, 0, 0);
  }
  SaveLoginSource(settingsPath, m.source);
  LOG_LINE(2, kUnit, kFunction, L"m_nGameInstalled is " << m.installed);
  // Only an installed value of 1 stops cookies from being persisted, and the option call's result
  // is not checked.
  if (m.installed == 1) {
    const DWORD suppress = kSuppressCookiePersist;
    setOption(INTERNET_OPTION_SUPPRESS_BEHAVIOR, &suppress, sizeof suppress);
  }
  start.fileParam = GetBagFileParam(start.gameCode);
  LOG_LINE(2, kUnit, kFunction, L"GetBagFileParam fileparam=" << start.fileParam);
  return start;
}

StartMode ChooseStartMode(const CmdMembers& members) {
  if (members.tokenLogin != L"1") return StartMode::kWebPage;
  // Example: tokenLogin "1" with an empty token gives kCloseNoToken, while tokenLogin "0" shows
  // the page even when a token is present.
  return members.token.empty() ? StartMode::kCloseNoToken : StartMode::kGame;
}

void StartWithoutPage(HWND window, StartMode mode) {
  // kGame and kWebPage are left to the caller; only the tokenless case acts here.
  if (mode != StartMode::kCloseNoToken) return;
  // A hidden launcher left running would hold the single instance for ever.
  LOG_LINE(0, kUnit, "GameLoaderWnd::InitWindow", L"tokenLogin without token, closing");
  if (IsWindow(window)) PostMessageW(window, WM_CLOSE, 1, 0);
}

void CloseMainWindow(HWND window, const CmdMembers& members) {
  // The exit notice goes only to a "TC" launch that passed a live winId; the window closes in
  // every case.
  if (members.source == L"TC" && !members.winId.empty()) {
    LOG_LINE(2, kUnit, "GameLoaderWnd::OnBtnCloseClick", L"GameLoaderWnd close wnd");
    const HWND target = HandleFromDecimal(members.winId);
    if (IsWindow(target)) SendGameNotify(target, MakeGameExitNotify(1));
  }
  if (IsWindow(window)) PostMessageW(window, WM_CLOSE, 1, 0);
}

void RaiseMainWindow(HWND window) {
  LOG_LINE(2, kUnit, "GameLoaderWnd::TopMainWnd", L"OnShowMainWnd enter");
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const DWORD ownThread = GetCurrentThreadId();
  // Attaching to the foreground thread's input lets this thread change the z-order. It is skipped
  // when there is no foreground window or when that window belongs to this thread, and it is
  // undone after the raise.
  const bool attached = foregroundThread && foregroundThread != ownThread &&
                        AttachThreadInput(foregroundThread, ownThread, TRUE);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // HWND_TOP and then HWND_NOTOPMOST brings the window to the top without making it topmost.
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (attached) AttachThreadInput(foregroundThread, ownThread, FALSE);
}

bool TrackTrayMenu(HWND window) {
  POINT cursor = {};
  GetCursorPos(&cursor);
  // The window must be in the foreground before TrackPopupMenu, or the menu does not close when
  // the user clicks elsewhere.
  SetForegroundWindow(window);
  HMENU menu = CreatePopupMenu();
  if (!menu) return false;
  AppendMenuW(menu, MF_STRING, IDM_EXIT, L"退出");
  // With TPM_RETURNCMD the chosen id is returned instead of a posted WM_COMMAND; a dismissed menu
  // gives 0, which counts as no exit.
  const UINT command = TrackPopupMenu(menu, TPM_RETURNCMD, cursor.x, cursor.y, 0, window, nullptr);
  DestroyMenu(menu);
  return command == IDM_EXIT;
}
