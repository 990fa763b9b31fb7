/*
 * Decides what happens to the game client once the launcher has a token: report a missing client,
 * raise one that already runs, or start it through the shell and hand it the foreground. In each
 * of these cases the launcher window is then closed. The start and the hand-over go through
 * GameStartSystem, whose default pairs ShellStartGame with HandOverForeground, so tests can
 * replace both. OnOpenGame first merges the page's request into the members and then follows
 * LoadGame's path.
 */
#include "game/game_start.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "base/text_convert.h"
#include "base/unique_any.h"
#include "core/cmd_param.h"
#include "core/install_registry.h"
#include "core/known_folders.h"
#include "core/launcher_messages.h"
#include "core/logger.h"
#include "game/game_launch_args.h"
#include "game/game_window.h"

namespace {

constexpr char kUnit[] = "GameLoader.cpp";

void CloseOwnWindow(HWND window) {
  // Posted, not sent, so the close runs after the current handler returns; a window already
  // destroyed is skipped.
  if (IsWindow(window)) PostMessageW(window, WM_CLOSE, 1, 0);
}

// An empty or non-numeric id is handle 0: the message then goes to this
// thread's queue, where the loop drops it.
void TellStartFailed(const std::wstring& gameMgrId) {
  const HWND manager = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi(gameMgrId.c_str())));
  PostMessageW(manager, WM_GAME_START_FAILED, 0, 0);
}

}  // namespace

bool ShellStartGame(const std::wstring& exe, const std::wstring& args, HANDLE& process) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // Only with SEE_MASK_NOCLOSEPROCESS does the shell return hProcess, and the caller then owns
  // that handle and must close it.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = exe.c_str();
  info.lpParameters = args.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return false;
  process = info.hProcess;
  return true;
}

void HandOverForeground(HANDLE process, DWORD idleWaitMs, DWORD searchMs) {
  // AllowSetForegroundWindow lets the new process take the foreground itself, and the input-idle
  // wait gives it time to create its window before the search starts.
  const DWORD processId = GetProcessId(process);
  AllowSetForegroundWindow(processId);
  WaitForInputIdle(process, idleWaitMs);
  const DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap; with the
  // defaults the window is looked for up to about 150 times.
  while (GetTickCount() - start < searchMs) {
    if (const HWND window = FindGameWindow(processId)) {
      BringGameWindowToFront(window);
      return;
    }
    Sleep(100);
  }
}

GameStartSystem SystemGameStart() {
  return {ShellStartGame, [](HANDLE process) { HandOverForeground(process); }};
}

std::wstring GetGameExePath(const std::wstring& gameCode) {
  return GameExePathFrom(GetInstallDir(gameCode), GetModuleDir(), gameCode);
}

void LoadGame(HWND window, const std::wstring& gameExePath, const CmdMembers& members,
              const GameStartSystem& system) {
  constexpr char kFunction[] = "GameLoaderWnd::LoadGame";
  LOG_LINE(2, kUnit, kFunction, L"GameLoaderWnd LoadGame start");
  // Without a token the window stays open and nothing is reported to the game-manager window.
  if (members.token.empty()) return;

  if (!PathFileExistsW(gameExePath.c_str())) {
    LOG_LINE(2, kUnit, kFunction, L"PathFileExists " << gameExePath << L" not exists");
    TellStartFailed(members.gameMgrId);
    CloseOwnWindow(window);
    return;
  }

  if (const DWORD running = GetProcessIdByPath(gameExePath)) {
    // No switches reach a game that already runs: it is only raised.
    BringGameWindowToFront(FindGameWindow(running));
    CloseOwnWindow(window);
    return;
  }

  // The window is hidden before the start, so it stays out of sight during the hand-over, which
  // can take up to the idle wait plus the search time.
  if (IsWindow(window)) ShowWindow(window, SW_HIDE);
  HANDLE rawProcess = nullptr;
  if (!system.start(gameExePath, BuildGameLaunchArgs(members), rawProcess)) {
    TellStartFailed(members.gameMgrId);
  } else if (rawProcess) {
    // unique_handle closes the process handle once the hand-over returns; the game itself keeps
    // running.
    base::unique_handle process(rawProcess);
    system.handOver(process.get());
  }
  // A start without a process handle (the shell handed the file on) has
  // nothing to wait for: it closes as a started game does.
  CloseOwnWindow(window);
}

void OnOpenGame(HWND window, const std::wstring& gameExePath, CmdMembers& members, const std::string& request,
                const GameStartSystem& system) {
  // members is changed in place before LoadGame reads it, so a token from the request decides
  // whether anything starts.
  if (!ReadOpenGameRequest(request, SystemAnsiCodec(), members)) {
    LOG_LINE(0, kUnit, "GameLoaderWnd::OnOpenGame",
             L"reader.parse:" << base::CodePageToWide(CP_ACP, request.c_str()) << L" false");
    return;
  }
  LoadGame(window, gameExePath, members, system);
}
