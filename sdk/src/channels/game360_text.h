// Texts of the 360 family: the game engine's parameter text and game key, the
// pay kit's init values. No Windows call.
#pragma once

#include <optional>
#include <string>

#include "cJSON.h"

// A copy of the text with every "," replaced by "&" (the engine's exts
// parameter becomes a key=value&... text).
std::string CommaToAmp(std::string text);

// The game key from the program's file name: a final ".exe" (any letter case)
// is dropped when the name is longer than three characters.
std::string ExeBaseNameFromFileName(const std::string& fileName);

// The pay kit's application and user id: data.channel_init_params "appid" and
// "qid" of the platform's init answer, when both are texts.
struct Sdk360InitValues {
  std::string appId;
  std::string qid;
};
std::optional<Sdk360InitValues> ReadSdk360InitValues(const cJSON* data);
