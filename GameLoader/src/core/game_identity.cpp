#include "core/game_identity.h"

#include "core/code_page.h"

std::wstring GameCode() { return AnsiToUnicode(kGameCodeText); }
std::wstring GameTitle() { return AnsiToUnicode(kGameTitleText); }
std::wstring LauncherMutexName() { return AnsiToUnicode(kLauncherMutexText); }
std::wstring GameExeName() { return GameCode() + L".exe"; }
std::wstring LauncherExeName() { return GameCode() + L"_main.exe"; }
