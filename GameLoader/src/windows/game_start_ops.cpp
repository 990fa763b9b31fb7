/*
 * Does the system side of starting the game: finding a running copy by its image path, finding its
 * first visible unowned window, raising that window, and starting the program through the shell.
 * StartAndHandOver ties these together: it waits up to 10 s for the new process to go idle, then
 * polls every 100 ms for up to 15 s for its window and raises it once found.
 */
#include "windows/game_start_ops.h"

#include <shellapi.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include "core/win_handle.h"

namespace {

struct WindowSearch {
  DWORD processId;
  HWND found;
};

// Returning FALSE stops EnumWindows at the first match, so owned popups and dialogs of the process
// are passed over.
BOOL CALLBACK EnumGameWindowProc(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

constexpr DWORD kInputIdleLimitMs = 10000;
constexpr DWORD kWindowSearchMs = 15000;
constexpr DWORD kWindowSearchStepMs = 100;

bool StartAndHandOver(const std::wstring& path, const std::wstring& switches) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = path.c_str();
  info.lpParameters = switches.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return false;
  // The shell may start the program without giving a process handle back:
  // nothing to wait on then, the start itself succeeded.
  if (!info.hProcess) return true;
  UniqueHandle process(info.hProcess);
  AllowSetForegroundWindow(GetProcessId(process.get()));
  WaitForInputIdle(process.get(), kInputIdleLimitMs);
  const DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right across a tick-count wraparound; when no
  // window turns up in time the start still counts as a success.
  while (GetTickCount() - start < kWindowSearchMs) {
    if (const HWND window = FindGameWindow(GetProcessId(process.get()))) {
      BringGameWindowToFront(window);
      break;
    }
    Sleep(kWindowSearchStepMs);
  }
  return true;
}

}  // namespace

DWORD GetProcessIdByPath(const std::wstring& path) {
  UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == 0) continue;
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (!process) continue;
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    // Processes that cannot be opened or queried are skipped; the comparison ignores case, so
    // c:\game\a.exe matches C:\Game\A.EXE.
    if (QueryFullProcessImageNameW(process.get(), 0, image, &size) && _wcsicmp(image, path.c_str()) == 0)
      return entry.th32ProcessID;
  }
  return 0;
}

HWND FindGameWindow(DWORD processId) {
  WindowSearch search{processId, nullptr};
  EnumWindows(EnumGameWindowProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void BringGameWindowToFront(HWND window) {
  if (!window || !IsWindow(window)) return;
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  // Making the window topmost and then clearing the flag lifts it above other windows without
  // leaving it always on top.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  BringWindowToTop(window);
  SetForegroundWindow(window);
  SetActiveWindow(window);
}

GameStartOps SystemGameStartOps() {
  return {
      [](const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; },
      GetProcessIdByPath,
      FindGameWindow,
      BringGameWindowToFront,
      StartAndHandOver,
  };
}
