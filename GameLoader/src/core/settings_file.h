// The per-user settings file %LOCALAPPDATA%\Tarno_Center\setting.xml: the
// platform window's handle and the last launch source, kept between runs.
#pragma once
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
