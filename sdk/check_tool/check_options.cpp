/*
 * Parses the check tool's command line into CheckOptions and holds the usage text it prints.
 * Arguments are read left to right. The first error stops parsing and is returned in
 * options.error, along with whatever fields were read before it. Help only sets a flag, so the
 * caller decides what to print. A bare argument is taken as the folder, and only one is allowed.
 */
#include "check_options.h"

namespace {

// A whole number of seconds, 1 to 600 (the library itself waits at most 30).
long ReadSeconds(const std::wstring& text) {
  // More than three characters is refused before any digit is read, so the value stays at or below
  // 999 and cannot overflow; an empty text gives 0, which the caller treats as an invalid value.
  if (text.empty() || text.size() > 3) return 0;
  long value = 0;
  for (wchar_t c : text) {
    // A sign, a space or a decimal point anywhere makes the whole text invalid, not just the part
    // after it.
    if (c < L'0' || c > L'9') return 0;
    value = value * 10 + (c - L'0');
  }
  // Example: "600" gives 600 and "601" gives 0; "0" and "000" read as 0, which the caller then
  // refuses as below 1.
  return value <= 600 ? value : 0;
}

}  // namespace

const char kCheckUsage[] =
    "Usage: qonet-check [FOLDER] [--timeout SECONDS] [--launch-text TEXT]\n"
    "\n"
    "Checks that a game folder is ready for libQoNet.dll: QOSdk_config.ini, the\n"
    "channel it selects and the keys that channel needs, TolvaPay.dll, and whether\n"
    "the platform answers a request that changes nothing.\n"
    "\n"
    "  FOLDER             the game's folder (the game's executable and libQoNet.dll);\n"
    "                     default: the current directory\n"
    "  --timeout SECONDS  wait at most this long for the platform (1 to 600);\n"
    "                     default: as the library, 10 s to connect, 30 s in all\n"
    "  --launch-text TEXT the text the game passes to QO_INIT: shows the channel it\n"
    "                     selects and the request fields it yields\n"
    "\n"
    "Exit code: 0 when the folder is ready, 1 when it is not, 2 on a wrong command line.\n";

CheckOptions ParseCheckOptions(const std::vector<std::wstring>& args) {
  CheckOptions options;
  bool haveFolder = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
      options.help = true;
    } else if (arg == L"--timeout") {
      // The value must be the next argument, so an option given last on the line has none.
      if (i + 1 >= args.size()) {
        options.error = "--timeout needs a number of seconds";
        return options;
      }
      // i moves past the value, so the value is never read again as the folder.
      options.timeoutSeconds = ReadSeconds(args[++i]);
      if (options.timeoutSeconds == 0) {
        options.error = "--timeout takes a whole number of seconds from 1 to 600";
        return options;
      }
    } else if (arg == L"--launch-text") {
      if (i + 1 >= args.size()) {
        options.error = "--launch-text needs the text (quoted)";
        return options;
      }
      options.hasLaunchText = true;
      // The text is taken as given, even when it is empty or begins with dashes.
      options.launchText = args[++i];
    } else if (arg.size() > 1 && arg[0] == L'-' && arg[1] == L'-') {
      options.error = "unknown option (see --help)";
      return options;
    } else if (haveFolder) {
      options.error = "give one folder at most";
      return options;
    } else {
      options.folder = arg;
      haveFolder = true;
    }
  }
  return options;
}
