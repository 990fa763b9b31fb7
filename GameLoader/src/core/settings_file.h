// The per-user settings file %LOCALAPPDATA%\Tarno_Center\setting.xml: the
// platform window's handle and the last launch source, kept between runs.
// Each call reads the file once. A file that cannot be read or parsed, is
// larger than 64 KiB or holds more than 512 '<' (so might nest deep enough to
// overflow the parser's stack) is unreadable: nothing is read from it and no
// save overwrites it.
#pragma once
#include <optional>
#include <string>

// The file's path; creates the Tarno_Center folder when it is missing.
std::wstring GetSettingsFilePath();

// Store the value as the text of element "tcwindowid" / "loginsource" under
// the file's root (made as "settings" when the file does not exist yet).
bool SaveWindowId(const std::wstring& path, std::wstring value);
bool SaveLoginSource(const std::wstring& path, std::wstring value);

// True when the element exists; `value` then gets its text, if it has one.
bool ReadWindowId(const std::wstring& path, std::wstring& value);
bool ReadLoginSource(const std::wstring& path, std::wstring& value);

// Both values from one read of the file: each set when its element exists
// (its text, or "" without one); neither for a missing or unreadable file.
struct LauncherSettings {
  std::optional<std::wstring> windowId;     // "tcwindowid"
  std::optional<std::wstring> loginSource;  // "loginsource"
};
LauncherSettings ReadLauncherSettings(const std::wstring& path);
