// Shell shortcuts (.lnk). COM must be initialised on the calling thread.
#pragma once
#include <string>

// Saves a link to `targetPath` with the icon at `iconPath` (index 0), its
// working folder being the target's folder.
bool CreateShortcut(const std::wstring& linkPath, const std::wstring& targetPath, const std::wstring& iconPath);

// The target's folder: up to its last "\", else its last "/", else the whole text.
std::wstring ShortcutWorkingDir(const std::wstring& targetPath);
