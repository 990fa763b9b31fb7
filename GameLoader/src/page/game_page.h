// The main window's command members and the address of its game page.
#pragma once
#include <string>

#include "page/cmd_members.h"

// Reads `cmdJson` into `members` (logged as the main window's ParseCmdJson)
// and writes a given "winid" to the settings file at `settingsPath`, also
// when it is empty. False when the text is empty or not JSON.
bool ParseCmdJson(const std::wstring& cmdJson, const std::wstring& settingsPath, CmdMembers& members);

// The origin (scheme, host, optional port) of the platform's game pages: a
// setting of the build.
std::wstring GamePageOrigin();

// The address LoadWeb navigates to: the game's page under GamePageOrigin()
// with the file parameter and the members' values (logs "fileparam=").
std::wstring MakeGamePageUrl(const CmdMembers& members, const std::wstring& fileParam);
