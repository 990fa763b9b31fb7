// The desktop client stand-in's own logic (no Windows call): its command line
// and the launcher's command line of a player's token login.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct DesktopClientOptions {
  std::wstring gameFolder;  // empty: the current folder
  std::wstring token = L"sandbox-player";
  std::wstring tcext;       // empty: no --tcext=
  std::wstring source = L"TC";
  unsigned timeoutSeconds = 0;  // 0: wait for the exit notice without a limit
};

// The options of `args` (the program's arguments after its own path); nullopt
// with `error` set on an unknown option, a missing value, a timeout that is
// not a whole number, or more than one folder.
std::optional<DesktopClientOptions> ParseDesktopClientOptions(const std::vector<std::wstring>& args,
                                                              std::wstring& error);

// `arg` written so that the system's command-line splitting gives it back
// whole: quoted when it is empty or holds a blank, tab or quotation mark, with
// backslashes doubled only before a quotation mark.
std::wstring QuoteArgument(const std::wstring& arg);

// The launcher's command line of a token login, as the platform's desktop
// client starts it: --tokenLogin=1, --token=, --tcext= (only with a value),
// --source=, --winid= and --gameMgrId= (both `windowId`: the notices and a
// failed start come back to that window).
std::wstring TokenLoginCommandLine(const std::wstring& launcherPath, const DesktopClientOptions& options,
                                   const std::wstring& windowId);
