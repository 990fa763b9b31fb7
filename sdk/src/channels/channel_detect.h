// Which publishing channel started the game: the 360 game engine beside the
// program, keywords of the launch text, keywords of QOSdk_config.ini, in this
// order; otherwise the channel of the previous detection stays.
#pragma once

#include <string>

#include "channels/channel_rules.h"

// Stores the result in Session().sChannelID and sets sIsMicroClient. On the
// engine channel it also makes the program folder the current directory and
// starts the engine. The text is UTF-8 without NUL bytes.
ChannelID DetectChannel(std::string launchText);

// The pieces of the detection the check tool asks for the game's folder.
// Folders end in a backslash.

// The 360 game engine's library in the program folder: its file name, or
// nullptr when neither architecture's is there.
const char* GameEngineFileBeside(const std::wstring& programFolder);
