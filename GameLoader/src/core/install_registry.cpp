#include "core/install_registry.h"

#include <windows.h>

#include <cwchar>
#include <optional>

#include "base/unique_any.h"
#include "core/logger.h"
#include "core/text_replace.h"

namespace {

constexpr char kUnit[] = "GameLoader.cpp";
constexpr DWORD kValueUnits = 260;
// The system's bound for a text with its variables expanded.
constexpr DWORD kExpandedUnits = 32 * 1024;

struct UninstallValue {
  DWORD type;
  std::wstring text;  // the data read as UTF-16, whatever the type
};

std::optional<UninstallValue> ReadUninstallValue(const std::wstring& gameCode, const wchar_t* valueName) {
  const std::wstring keyPath = UninstallKeyPath(gameCode);
  HKEY rawKey = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &rawKey) != ERROR_SUCCESS) return std::nullopt;
  base::unique_hkey key(rawKey);
  wchar_t buffer[kValueUnits] = {};
  DWORD size = sizeof buffer;
  DWORD type = REG_NONE;
  if (RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // A value that fills the buffer has no terminator in it.
  return UninstallValue{type, std::wstring(buffer, wcsnlen(buffer, kValueUnits))};
}

std::optional<std::wstring> ExpandVariables(const std::wstring& text) {
  const DWORD units = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);  // with the terminator
  if (units == 0 || units > kExpandedUnits) return std::nullopt;
  std::wstring out(units, L'\0');
  const DWORD written = ExpandEnvironmentStringsW(text.c_str(), out.data(), units);
  if (written == 0 || written > units) return std::nullopt;  // a variable grew meanwhile
  out.resize(written - 1);
  return out;
}

// The game's own path from "DisplayIcon": text that holds an absolute path
// (variables expanded for REG_EXPAND_SZ). Anything else would start a program
// found relative to the current folder, so it counts as no install entry.
std::optional<std::wstring> DisplayIconPath(const std::wstring& gameCode) {
  constexpr char kFunction[] = "GetInstallDir";
  const std::optional<UninstallValue> icon = ReadUninstallValue(gameCode, L"DisplayIcon");
  if (!icon) return std::nullopt;
  if (icon->type != REG_SZ && icon->type != REG_EXPAND_SZ) {
    LOG_LINE(2, kUnit, kFunction,
             L"DisplayIcon of " << gameCode << L" has registry type " << icon->type << L": no install entry");
    return std::nullopt;
  }
  const std::optional<std::wstring> path = icon->type == REG_EXPAND_SZ ? ExpandVariables(icon->text) : icon->text;
  if (!path || !IsAbsolutePath(*path)) {
    LOG_LINE(2, kUnit, kFunction,
             L"DisplayIcon of " << gameCode << L" is not an absolute path: " << icon->text << L", no install entry");
    return std::nullopt;
  }
  return path;
}

}  // namespace

std::wstring GetInstallDir(std::wstring gameCode) {
  const std::optional<std::wstring> path = DisplayIconPath(gameCode);
  return path ? InstallDirFromDisplayIcon(*path) : std::wstring();
}

std::wstring GetBagFileParam(std::wstring gameCode) {
  const std::optional<UninstallValue> value = ReadUninstallValue(gameCode, L"FileParam");
  return value ? value->text : std::wstring();
}
