// What starting the game asks of the system, replaceable in tests.
#pragma once

#include <functional>
#include <string>

#include <windows.h>

struct GameStartOps {
  std::function<bool(const std::wstring& path)> fileExists;
  // The id of a running process with this image path (letter case ignored), 0 for none.
  std::function<DWORD(const std::wstring& path)> processIdByPath;
  // The first visible window without owner of the process, or null.
  std::function<HWND(DWORD processId)> findGameWindow;
  std::function<void(HWND window)> bringToFront;
  // Starts the program with the switches and hands the foreground to it;
  // false when the start failed.
  std::function<bool(const std::wstring& path, const std::wstring& switches)> startAndHandOver;
};

GameStartOps SystemGameStartOps();

DWORD GetProcessIdByPath(const std::wstring& path);
HWND FindGameWindow(DWORD processId);
void BringGameWindowToFront(HWND window);
