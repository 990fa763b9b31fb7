// Reads the process command line into the command text.
#pragma once
#include <string>

#include "core/cmd_text.h"

// The system's UTF-16 <-> ANSI code page conversions.
AnsiCodec SystemAnsiCodec();

// Fills `cmdJson` with the command text of this process; false only when the
// command line cannot be split.
bool ParseCmdParam(std::wstring& cmdJson);
