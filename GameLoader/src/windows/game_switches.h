// The game client's command-line switches built from the launcher's values.
// No system calls here.
#pragma once

#include <string>

#include "page/cmd_members.h"

// "--source=" always, then " --tokenLogin=", " --token=", " --tcext=",
// " --winid=" (the game-manager window), " --typeMode=", " --instGamePath="
// and " --cacheGamePath=", each only with a non-empty value. In every value a
// blank, a tab and a quotation mark are written as %20, %09 and %22, so a
// value cannot add switches of its own; the game's switch parser decodes them.
std::wstring GameLaunchArgs(const CmdMembers& members);
