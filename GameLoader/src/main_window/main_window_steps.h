// The main window's work that needs no control of its skin: its start-up
// values, how it starts, closes and comes to the front, and its
// notification-area menu. The window of windows/ calls these.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "page/cmd_members.h"

// What InitWindow works out before it picks the page or the game.
struct MainWindowStart {
  CmdMembers members;
  std::wstring gameCode;            // "mirn"
  std::wstring programFilesX86Dir;
  std::wstring gameExePath;         // GetGameExePath
  std::wstring registerDir;         // "instGamePath" or Program Files (x86), then "\mirn"
  std::wstring fileParam;           // "FileParam" of the game's Uninstall entry
};

// A process-wide WinINet option (InternetSetOptionW without a handle); tests
// replace it.
using SetInternetOption = std::function<bool(DWORD option, const void* buffer, DWORD length)>;
bool SetProcessInternetOption(DWORD option, const void* buffer, DWORD length);

// InitWindow's steps between the controls and the page: the folders and the
// game's path, the command members (the "winid" into the settings file),
// WM_GAME_TYPEMODE_START to the game-manager window for "typeMode" "1", the
// launch source into the settings file, no persistent cookies when
// "installed" is 1, and the file parameter.
MainWindowStart PrepareMainWindow(const std::wstring& cmdJson, const std::wstring& settingsPath,
                                  const SetInternetOption& setOption = SetProcessInternetOption);

enum class StartMode {
  kWebPage,       // LoadWeb
  kGame,          // LoadGame at once ("tokenLogin" "1")
  kCloseNoToken,  // "tokenLogin" "1" without a token: nothing to start
};
StartMode ChooseStartMode(const CmdMembers& members);

// InitWindow's last step for "tokenLogin" "1" without a token: a log line
// and the close. (The window starts the game of kGame itself.)
void StartWithoutPage(HWND window, StartMode mode);

// OnBtnCloseClick: the close notice (record gameId 1) to the platform window
// when the source is exactly "TC" and a window id is set, then WM_CLOSE
// (wParam 1) to `window`.
void CloseMainWindow(HWND window, const CmdMembers& members);

// TopMainWnd: restores a minimised window and raises it, without showing a
// hidden one or taking the foreground.
void RaiseMainWindow(HWND window);

// The notification-area menu with its one item "退出" at the cursor; true
// when that item was chosen.
bool TrackTrayMenu(HWND window);
