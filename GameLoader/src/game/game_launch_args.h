// The game client's command line and path, and the page's open-game request.
// No system calls here.
#pragma once
#include <string>

#include "core/cmd_text.h"
#include "page/cmd_members.h"

// "--source=" always, then " --tokenLogin=", " --token=", " --tcext=",
// " --winid=" (with the game-manager window, not "winid"), " --typeMode=",
// " --instGamePath=", " --cacheGamePath=", each only with a non-empty value.
std::wstring BuildGameLaunchArgs(const CmdMembers& members);

// Blank, tab and quotation mark as %20, %09, %22, so a value stays one switch;
// the game's switch parser decodes them back. Everything else as it stands.
std::wstring EncodeSwitchValue(const std::wstring& value);

// `installDir` (ending in "\") or, when empty, `moduleDir` + "\"; then
// `gameCode` + ".exe".
std::wstring GameExePathFrom(const std::wstring& installDir, const std::wstring& moduleDir,
                             const std::wstring& gameCode);

// The page's open-game request (ANSI code page): "token" and "tcext", when
// they are JSON strings, replace the members. False when the text is not
// JSON; a request that is not an object changes nothing.
bool ReadOpenGameRequest(const std::string& ansiRequest, const AnsiCodec& codec, CmdMembers& members);
