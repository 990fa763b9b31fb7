/*
 * Thin Win32 wrappers: reading an ini value, finding the process's main window by enumerating
 * top-level windows, path tests, and a blocking message box.
 */
#include "session/system_helpers.h"

#include "base/text_convert.h"

DWORD ReadIniString(const wchar_t* section, const wchar_t* key, wchar_t* buffer, const wchar_t* file) {
  // With an empty default, a missing key yields an empty string and a count of 0.
  return GetPrivateProfileStringW(section, key, L"", buffer, kIniValueBuffer, file);
}

namespace {
struct MainWindowSearch {
  DWORD processId;
  HWND found;
};
}  // namespace

BOOL CALLBACK FindMainWindowProc(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<MainWindowSearch*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Windows of other processes, owned windows and hidden ones are passed over; returning TRUE
  // keeps the enumeration going.
  if (pid != search->processId || GetWindow(window, GW_OWNER) != nullptr || !IsWindowVisible(window)) {
    return TRUE;
  }
  search->found = window;
  // Returning FALSE stops EnumWindows at the first window that qualifies.
  return FALSE;
}

HWND FindMainWindow() {
  // found starts null and stays null when no window qualifies.
  MainWindowSearch search{GetCurrentProcessId(), nullptr};
  EnumWindows(FindMainWindowProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool FileExistsW(std::wstring path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring FullPath(const std::wstring& path) {
  // With no buffer, the call returns the size needed, terminator included.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // A result that does not fit the first size means the call failed; the path is then returned as
  // given.
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

std::wstring LongPathForm(const std::wstring& path) {
  if (path.size() < MAX_PATH || path.rfind(L"\\\\?\\", 0) == 0) return path;
  // "\\server\share\x" becomes "\\?\UNC\server\share\x".
  if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
  // Relative and drive-relative long paths stay as given.
  return path;
}

bool IsRegularFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void ShowErrorBox(const std::string& text) {
  MessageBoxW(nullptr, base::Utf8ToWide(text.c_str()).c_str(), L"错误", MB_ICONINFORMATION | MB_OK);
}
