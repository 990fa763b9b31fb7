/*
 * Writes the game's per-user uninstall entry and desktop shortcut. RegisterUninstall runs four
 * steps in a fixed order: remove the old shortcut, remove the old Uninstall subkey with everything
 * under it, create the new shortcut unless the source is "TC", then write the values that
 * UninstallValues lists. A step that cannot open its key just returns, and the later steps still
 * run.
 */
#include "install/uninstall_registration.h"

#include <windows.h>
#include <shlwapi.h>

#include "base/unique_any.h"
#include "core/game_identity.h"
#include "core/known_folders.h"
#include "core/shortcut.h"
#include "install/download_page.h"

namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

void DeleteDesktopShortcut(const UninstallRegistration& r) { DeleteFileW(DesktopShortcutPath(r).c_str()); }

void DeleteOldUninstallKey(const UninstallRegistration& r) {
  HKEY rawKey = nullptr;
  // RegCreateKeyExW opens the Uninstall key under the current user, creating it if it is absent.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &rawKey, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  base::unique_hkey key(rawKey);
  // SHDeleteKeyW removes the game's subkey together with all of its subkeys and values, so no
  // value from an earlier registration survives.
  SHDeleteKeyW(key.get(), r.gameCode.c_str());
}

void CreateDesktopShortcut(const UninstallRegistration& r) {
  // The old shortcut has already been deleted, so a "TC" launch ends up with no desktop shortcut
  // at all.
  if (r.source == L"TC") return;  // the desktop client starts the game itself
  const std::wstring target = RegisteredLauncherPath(r.registerDir, r.gameCode);
  CreateShortcut(DesktopShortcutPath(r), target, target);
}

void WriteUninstallValues(const UninstallRegistration& r) {
  const std::wstring path = std::wstring(kUninstallKey) + L"\\" + r.gameCode;
  HKEY rawKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &rawKey, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  base::unique_hkey key(rawKey);
  for (const auto& [name, value] : UninstallValues(r.registerDir, r.gameCode, r.gameTitle)) {
    // The REG_SZ size includes the terminating NUL: a 3-character value is 8 bytes.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    if (RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) !=
        ERROR_SUCCESS) {
      return;
    }
  }
}

}  // namespace

std::wstring DesktopShortcutPath(const UninstallRegistration& r) {
  return r.desktopDir + L"\\" + r.gameTitle + L".lnk";
}

UninstallRegistration GameUninstallRegistration(const std::wstring& registerDir, const std::wstring& source) {
  return {GetDesktopDir(), registerDir, source, GameCode(), GameTitle()};
}

void RegisterUninstall(const UninstallRegistration& registration) {
  DeleteDesktopShortcut(registration);
  DeleteOldUninstallKey(registration);
  CreateDesktopShortcut(registration);
  WriteUninstallValues(registration);
}
