// Texts around the 360 game engine: its parameter text and the game key. No
// Windows call.
#pragma once

#include <string>

// A copy of the text with every "," replaced by "&" (the engine's exts
// parameter becomes a key=value&... text).
std::string CommaToAmp(std::string text);

// The game key from the program's file name: a final ".exe" (any letter case)
// is dropped when the name is longer than three characters.
std::string ExeBaseNameFromFileName(const std::string& fileName);
