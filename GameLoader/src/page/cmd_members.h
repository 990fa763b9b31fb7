// The command text's members as the main window keeps them. No system calls
// here: the code-page conversion comes in with the codec.
#pragma once
#include <string>

#include "core/cmd_text.h"

struct CmdMembers {
  std::wstring winId;          // "winid": the platform window, decimal
  std::wstring source;         // "source": "TC" when the desktop client started us
  std::wstring tokenLogin;     // "tokenLogin": "1" starts the game at once
  std::wstring token;          // "token"; the page may replace it
  std::wstring tcext;          // "tcext"; the page may replace it
  int installed = 0;           // "installed", read as a decimal number
  std::wstring gameMgrId;      // "gameMgrId": the game-manager window, decimal
  std::wstring typeMode;       // "typeMode"
  std::wstring instGamePath;   // "instGamePath"
  std::wstring cacheGamePath;  // "cacheGamePath"
  bool hasWinId = false;       // "winid" was given as a string (the settings file takes it)
};

enum class CmdJsonRead { kEmpty, kNotJson, kRead };

// Reads the members that are JSON strings out of the command text (ANSI
// code page); absent members and members of other types leave `members` as
// they were. A text that parses but is not an object reads nothing. A text
// the reader gives up on by throwing (deep nesting) counts as read.
CmdJsonRead ReadCmdMembers(const std::string& ansiText, const AnsiCodec& codec, CmdMembers& members);

// Leading blanks, an optional sign and the digits up to the first other
// character, as _wtoi reads them (0 without digits; clamped to int).
int LeadingDecimal(const std::string& text);
