// Registering the game for uninstall after an unpack, with its desktop
// shortcut. COM must be initialised on the calling thread (the shortcut).
#pragma once
#include <string>

struct UninstallRegistration {
  std::wstring desktopDir;   // where the shortcut "<gameTitle>.lnk" lies
  std::wstring registerDir;  // the game's folder (RegisterDirFor)
  std::wstring source;       // the launch source: "TC" makes no shortcut
  std::wstring gameCode;     // the Uninstall subkey
  std::wstring gameTitle;
};

// The registration of this game for the main window: the user's desktop,
// the game code and title.
UninstallRegistration GameUninstallRegistration(const std::wstring& registerDir, const std::wstring& source);

// Deletes the old shortcut and the whole old Uninstall\<gameCode> key, makes
// the shortcut (not for the source "TC") and writes the values in order; the
// first value that cannot be written ends the registration.
void RegisterUninstall(const UninstallRegistration& registration);

std::wstring DesktopShortcutPath(const UninstallRegistration& registration);
