// Small Win32 helpers: ini values, the game's main window, file tests, the
// error box.
#pragma once

#include <string>

#include <windows.h>

// Reads section/key of an ini file into the caller's buffer of 256 units (a
// value is cut to 255 characters); returns the characters copied.
DWORD ReadIniString(const wchar_t* section, const wchar_t* key, wchar_t* buffer, const wchar_t* file);
inline constexpr DWORD kIniValueBuffer = 256;

// The first visible, unowned top-level window of this process, or NULL.
HWND FindMainWindow();
BOOL CALLBACK FindMainWindowProc(HWND window, LPARAM context);

bool FileExistsW(std::wstring path);   // a folder counts as existing

// The path made full (Windows' profile reader takes a relative file name from
// the Windows folder, not the current one); the path as given when it fails.
std::wstring FullPath(const std::wstring& path);
// The form of a full path that Windows opens at any length ("\\?\" in front
// of a path of MAX_PATH characters or more); shorter paths as they are.
std::wstring LongPathForm(const std::wstring& path);

bool IsRegularFile(const std::wstring& path);  // folders do not count; any length

// MessageBoxW with no owner, caption "错误", information icon; blocks.
void ShowErrorBox(const std::string& text);
