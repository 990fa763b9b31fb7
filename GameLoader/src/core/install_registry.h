// Values that the game's installation leaves in its Uninstall registry key
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\<game code>).
#pragma once
#include <string>

// The game's Uninstall key below HKEY_CURRENT_USER.
inline std::wstring UninstallKeyPath(const std::wstring& gameCode) {
  return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + gameCode;
}

// The install folder (from "DisplayIcon") with its trailing backslash, or
// empty. Only a REG_SZ or REG_EXPAND_SZ value holding an absolute path (after
// expansion) is used; any other value is logged and counts as none.
std::wstring GetInstallDir(std::wstring gameCode);
// The "FileParam" page parameter, or empty.
std::wstring GetBagFileParam(std::wstring gameCode);
