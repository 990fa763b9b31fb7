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
  std::string file;                  // the file the value came from ("" when missing)
};

// The launcher QO_EXIT starts on the channels that have one (<game_name>_main.exe).
struct LauncherFact {
  bool applies = false;    // the channel starts one at QO_EXIT
  std::string gameName;    // [tarno_pc] game_name as QO_EXIT reads it
  bool plainName = false;  // a plain file-name part, which alone is started
  std::string path;        // the launcher's path in the game's folder
  bool exists = false;
};

// What a launch text given to the tool selects and yields.
struct LaunchFact {
  std::string text;           // as given (UTF-8)
  ChannelID channel = 0;      // the launch text's own channel (0: it names none)
  std::string keyword;        // the word that selected it
  std::string fields;         // the request fields it yields, secrets masked; "" when not known here
  bool fieldsKnown = false;   // false: the channel's client supplies them at run time
};

struct FolderFacts {
  std::string folder;                     // UTF-8, ends in a backslash
  std::vector<std::string> configPlaces;  // every QOSdk_config.ini the library would look for, once each
  std::string configFile;                 // the one found; "" when none is there
  std::string configProblem;              // why configFile cannot be read ("" when it can)
  std::string engineFile;                 // the 360 game engine's library beside the game; "" when none
  ChannelMatch channel;                   // what the file's text selects
  std::optional<LaunchFact> launch;       // with --launch-text
  ChannelID sessionChannel = 0;           // the channel the session would have
  std::vector<KeyValue> values;           // the keys the channel needs (config_checks.h), in order
  LauncherFact launcher;
  std::vector<std::string> popupPlaces;   // where the library looks for TolvaPay.dll, in order
  std::string popupFile;                  // the first one there; "" when none
  std::string caFile;                     // [setting] ca_file as the transport would take it ("" when unset)
};

// folder: the game's folder, with or without a final backslash; launchText:
// the text the game would pass to QO_INIT, when one is given (UTF-8).
FolderFacts GatherFolderFacts(const std::wstring& folder, const std::optional<std::string>& launchText = {});
