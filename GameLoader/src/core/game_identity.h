// The game this launcher belongs to: its code, its title and the names made
// from them. Held as narrow text and widened with the system ANSI code page.
#pragma once
#include <string>

constexpr char kGameCodeText[] = "mirn";
constexpr char kGameTitleText[] = "Mirnhold";
// The single-instance mutex: the launcher's file name, whatever the file is called.
constexpr char kLauncherMutexText[] = "mirn_main.exe";

// "mirn"
std::wstring GameCode();
// "Mirnhold": the main window's caption, the shortcut and the uninstall name.
std::wstring GameTitle();
std::wstring LauncherMutexName();
// The game client "mirn.exe" and the launcher's own file "mirn_main.exe".
std::wstring GameExeName();
std::wstring LauncherExeName();
