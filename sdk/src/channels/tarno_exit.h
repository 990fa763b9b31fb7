// The platform client's launcher at exit (no Windows call): which game names
// may name the launcher to start, and the command it is started with.
#pragma once

#include <string>

// The launcher's one parameter: {"type":1} with each quotation mark preceded
// by a backslash, so that the launcher's command-line splitting yields the
// plain JSON object.
inline constexpr wchar_t kExitCommandParameter[] = L"{\\\"type\\\":1}";

inline constexpr wchar_t kLauncherSuffix[] = L"_main.exe";

// A game name comes from a settings file that may lie in the current folder,
// so it may only be a plain part of a file name: not empty, no "\", "/" or
// ":", no "..", no control characters.
bool IsPlainGameName(const std::wstring& name);
