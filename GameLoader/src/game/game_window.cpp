/*
 * Finds a running game client by its image path and finds its main window by process id, then
 * raises that window. GetProcessIdByPath walks a process snapshot. FindGameWindow runs
 * EnumWindows, with EnumGameWindowProc filling a GameWindowSearch record on the caller's stack.
 */
#include "game/game_window.h"

#include <tlhelp32.h>

#include "base/unique_any.h"

DWORD GetProcessIdByPath(const std::wstring& path) {
  base::unique_hfile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.is_valid()) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    // Id 0 is skipped. A process that cannot be opened, or whose image name cannot be read (a path
    // longer than MAX_PATH included), is passed over without ending the walk.
    if (entry.th32ProcessID == 0) continue;
    base::unique_handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (!process) continue;
    wchar_t image[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameW(process.get(), 0, image, &length)) continue;
    if (_wcsicmp(image, path.c_str()) == 0) return entry.th32ProcessID;
  }
  return 0;
}

BOOL CALLBACK EnumGameWindowProc(HWND window, LPARAM search) {
  auto* record = reinterpret_cast<GameWindowSearch*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Returning TRUE moves on to the next top-level window; FALSE stops EnumWindows at the first
  // match.
  if (owner != record->processId || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  record->found = window;
  return FALSE;
}

HWND FindGameWindow(DWORD processId) {
  GameWindowSearch search = {processId, nullptr};
  EnumWindows(EnumGameWindowProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void BringGameWindowToFront(HWND window) {
  if (!window || !IsWindow(window)) return;
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  // Making the window topmost and then not topmost lifts it above the others without leaving it
  // always on top.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  BringWindowToTop(window);
  SetForegroundWindow(window);
  SetActiveWindow(window);
}
