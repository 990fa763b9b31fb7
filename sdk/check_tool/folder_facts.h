// What the library would find in a game folder, gathered with the library's
// own lookups and readers (the folder stands for the library's folder, the
// game's folder and the current directory at once). The gathering reads
// files; this header needs no Windows call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "channels/channel_rules.h"

struct KeyValue {
  std::string section;
  std::string key;
  std::optional<std::string> value;  // nullopt: the key (or its section) is missing; UTF-8
};

struct FolderFacts {
  std::string folder;                     // UTF-8, ends in a backslash
  std::vector<std::string> configPlaces;  // every QOSdk_config.ini the library would look for, once each
  std::string configFile;                 // the one found; "" when none is there
  std::string engineFile;                 // the 360 game engine's library beside the game; "" when none
  ChannelMatch channel;                   // what the file's text selects
  std::vector<KeyValue> values;           // the keys the channel needs (config_checks.h), in order
  std::vector<std::string> popupPlaces;   // where the library looks for TolvaPay.dll, in order
  std::string popupFile;                  // the first one there; "" when none
  std::string caFile;                     // [setting] ca_file as the transport would take it ("" when unset)
};

// folder: the game's folder, with or without a final backslash.
FolderFacts GatherFolderFacts(const std::wstring& folder);
