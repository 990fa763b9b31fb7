// Starting the game client for the main window: from the command line at
// once, or when the page asks for it. Every branch that has a token closes the
// window afterwards (WM_CLOSE, wParam 1).
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "page/cmd_members.h"

// The calls behind the start; tests replace them.
struct GameStartSystem {
  // Opens `exe` with `args` through the shell; false on failure. `process`
  // gets the new process's handle, which the shell may not give.
  std::function<bool(const std::wstring& exe, const std::wstring& args, HANDLE& process)> start;
  // Hands the foreground over to the started game.
  std::function<void(HANDLE process)> handOver;
};
GameStartSystem SystemGameStart();

// ShellExecuteExW "open", SW_SHOWNORMAL, no working folder (the game
// inherits the launcher's).
bool ShellStartGame(const std::wstring& exe, const std::wstring& args, HANDLE& process);

// Lets the game take the foreground, waits until it is idle (up to
// `idleWaitMs`), then looks for its window every 100 ms for up to `searchMs`
// and raises the first one found.
void HandOverForeground(HANDLE process, DWORD idleWaitMs = 10000, DWORD searchMs = 15000);

// The game client's path: the install folder from the game's Uninstall
// entry, else the launcher's own folder; then "<gameCode>.exe".
std::wstring GetGameExePath(const std::wstring& gameCode);

// Without a token: nothing. A missing game client: WM_GAME_START_FAILED to
// the game-manager window, close. A running one: its window raised, close.
// Otherwise `window` is hidden, the game started with the members' switches
// (a failed start tells the game-manager window) and the window closed.
void LoadGame(HWND window, const std::wstring& gameExePath, const CmdMembers& members,
              const GameStartSystem& system = SystemGameStart());

// The page's open-game request (ANSI code page): its string "token" and
// "tcext" replace the members, then LoadGame. A request that is not JSON is
// logged and starts nothing.
void OnOpenGame(HWND window, const std::wstring& gameExePath, CmdMembers& members, const std::string& request,
                const GameStartSystem& system = SystemGameStart());
