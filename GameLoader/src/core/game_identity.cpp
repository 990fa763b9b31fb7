/*
 * Widens the fixed narrow identity texts with the ANSI code page on each call and builds both
 * executable names from the game code, so "mirn" gives "mirn.exe" and "mirn_main.exe".
 */
#include "core/game_identity.h"

#include <windows.h>

#include "base/text_convert.h"

std::wstring GameCode() { return base::CodePageToWide(CP_ACP, kGameCodeText); }
std::wstring GameTitle() { return base::CodePageToWide(CP_ACP, kGameTitleText); }
std::wstring LauncherMutexName() { return base::CodePageToWide(CP_ACP, kLauncherMutexText); }
std::wstring GameExeName() { return GameCode() + L".exe"; }
std::wstring LauncherExeName() { return GameCode() + L"_main.exe"; }
