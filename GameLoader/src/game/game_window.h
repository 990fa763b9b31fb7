// Finding a running game client and bringing its window to the front.
#pragma once
#include <windows.h>

#include <string>

// The id of a running process whose full image path equals `path` without
// regard to letter case; 0 when there is none.
DWORD GetProcessIdByPath(const std::wstring& path);

// The record EnumGameWindowProc fills.
struct GameWindowSearch {
  DWORD processId;
  HWND found;
};
// Stops at the first window of the process that is visible and has no owner.
BOOL CALLBACK EnumGameWindowProc(HWND window, LPARAM search);

// The game's main window as EnumGameWindowProc picks it; null when the
// process has only hidden or owned windows.
HWND FindGameWindow(DWORD processId);

// Restores or shows the window and raises it above the others, giving it the
// foreground. Nothing for a null handle or a window that is gone.
void BringGameWindowToFront(HWND window);
