// Commands for the QQ Game hall's embedded web dialog: a "qqgameprotocol:"
// link handed to the shell, which passes it to the handler the hall
// registered. Nothing comes back: without the hall the shell just fails.
#pragma once

#include <string>

// Opens `command` (the whole qqgameprotocol: link) with the shell's "open"
// verb, no owner window, SW_SHOWNORMAL. No length limit.
void OpenHallDialogCommand(const std::wstring& command);
