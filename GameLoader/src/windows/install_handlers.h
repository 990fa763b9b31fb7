// The game's registration after an unpack (uninstall values and the desktop
// shortcut) and the wait for the game's processes before files are replaced.
#pragma once

#include <functional>
#include <string>

#include "core/general_process.h"

constexpr wchar_t kUninstallRoot[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The desktop shortcut's path: the desktop folder, the game title, ".lnk".
std::wstring DesktopShortcutPath();

// Deletes the old shortcut and the game's whole Uninstall key, creates the
// desktop shortcut unless `source` is exactly "TC", and writes
// "DisplayVersion", "DisplayIcon", "DisplayName", "Publisher" and
// "UninstallString" in this order (the first failing write ends it).
void RegisterUninstall(const std::wstring& registerDir, const std::wstring& source);

// While a listed game process runs (at most 30 passes): end it, then pause.
// Signals `done` at the end. `pause` is one second in the launcher.
void KillAndWaitWorker(const GeneralProcessOps& ops, const std::function<void()>& pause, void* done);
