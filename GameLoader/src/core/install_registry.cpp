#include "core/install_registry.h"

#include <windows.h>

#include <cwchar>
#include <optional>

#include "core/text_replace.h"
#include "core/win_handle.h"

namespace {

constexpr DWORD kValueUnits = 260;

std::optional<std::wstring> ReadUninstallValue(const std::wstring& gameCode, const wchar_t* valueName) {
  const std::wstring keyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + gameCode;
  HKEY rawKey = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &rawKey) != ERROR_SUCCESS) return std::nullopt;
  UniqueRegKey key(rawKey);
  wchar_t buffer[kValueUnits] = {};
  DWORD size = sizeof buffer;
  if (RegQueryValueExW(key.get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // A value that fills the buffer has no terminator in it.
  return std::wstring(buffer, wcsnlen(buffer, kValueUnits));
}

}  // namespace

std::wstring GetInstallDir(std::wstring gameCode) {
  const std::optional<std::wstring> icon = ReadUninstallValue(gameCode, L"DisplayIcon");
  return icon ? InstallDirFromDisplayIcon(*icon) : std::wstring();
}

std::wstring GetBagFileParam(std::wstring gameCode) {
  return ReadUninstallValue(gameCode, L"FileParam").value_or(std::wstring());
}
