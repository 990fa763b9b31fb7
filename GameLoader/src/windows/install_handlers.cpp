/*
 * Registers the unpacked game with the shell and waits for its processes to end. RegisterUninstall
 * deletes the old shortcut and the whole Uninstall key before writing new values, so no value from
 * an earlier install survives. KillAndWaitWorker ends the listed processes pass by pass and then
 * signals an event.
 */
#include "windows/install_handlers.h"

#include <windows.h>
#include <shlwapi.h>

#include <utility>
#include <vector>

#include "core/game_identity.h"
#include "core/known_folders.h"
#include "core/shortcut.h"
#include "core/win_handle.h"

namespace {

constexpr int kMaxKillPasses = 30;

std::wstring CapitalisedGameCode() {
  std::wstring code = GameCode();
  // Only the first character is upper-cased; for example, the code abc gives Abc, which becomes
  // part of the uninstaller's file name.
  if (!code.empty()) code[0] = static_cast<wchar_t>(towupper(code[0]));
  return code;
}

void WriteUninstallValues(const std::wstring& registerDir) {
  const std::wstring keyPath = std::wstring(kUninstallRoot) + L"\\" + GameCode();
  HKEY raw = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr) !=
      ERROR_SUCCESS)
    return;
  UniqueRegKey key(raw);
  const std::vector<std::pair<const wchar_t*, std::wstring>> values = {
      {L"DisplayVersion", L"3.9.1.2"},
      {L"DisplayIcon", registerDir + L"\\" + GameCode() + L"_main.exe"},
      {L"DisplayName", GameTitle()},
      {L"Publisher", L""},
      {L"UninstallString", registerDir + L"\\" + CapitalisedGameCode() + L"GameLauncherUninst.exe"},
  };
  for (const auto& [name, value] : values) {
    // REG_SZ sizes are in bytes and include the terminating null; for example, a four-character
    // value takes 10 bytes.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    if (RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) !=
        ERROR_SUCCESS)
      return;
  }
}

}  // namespace

std::wstring DesktopShortcutPath() { return GetDesktopDir() + L"\\" + GameTitle() + L".lnk"; }

void RegisterUninstall(const std::wstring& registerDir, const std::wstring& source) {
  DeleteFileW(DesktopShortcutPath().c_str());
  HKEY raw = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr) ==
      ERROR_SUCCESS) {
    UniqueRegKey uninstall(raw);
    SHDeleteKeyW(uninstall.get(), GameCode().c_str());
  }
  if (source != L"TC") {
    const std::wstring target = registerDir + L"\\" + GameCode() + L"_main.exe";
    CreateShortcut(DesktopShortcutPath(), target, target);
  }
  WriteUninstallValues(registerDir);
}

void KillAndWaitWorker(const GeneralProcessOps& ops, const std::function<void()>& pause, void* done) {
  // The process check comes before each pass, so when no game process is running nothing is killed
  // and done is signalled at once.
  for (int pass = 1; pass <= kMaxKillPasses && GeneralProcessExist(ops); ++pass) {
    KillGeneralProcess(ops);
    pause();
  }
  if (done) SetEvent(done);
}
