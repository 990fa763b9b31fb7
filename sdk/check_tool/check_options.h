// qonet-check's command line: [FOLDER] [--timeout SECONDS] [--launch-text
// TEXT] [--help]. No Windows call.
#pragma once

#include <string>
#include <vector>

struct CheckOptions {
  std::wstring folder;      // the game's folder; "" for the current directory
  long timeoutSeconds = 0;  // the platform check's whole exchange; 0: the library's own time-outs
  bool help = false;
  bool hasLaunchText = false;
  std::wstring launchText;  // the text the game would pass to QO_INIT (with hasLaunchText)
  std::string error;        // set when the command line cannot be used (English)
};

// args without the program's own name.
CheckOptions ParseCheckOptions(const std::vector<std::wstring>& args);

// The text --help prints.
extern const char kCheckUsage[];
