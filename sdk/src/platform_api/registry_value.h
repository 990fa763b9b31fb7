// Reading one registry text value, for the device id.
#pragma once

#include <string>

#include <windows.h>

// The REG_SZ value `name` of root\subkey, opened for reading with the extra
// access bits `view` (e.g. KEY_WOW64_64KEY), converted to the ANSI code page
// and cut at its first NUL. "" when the key or value is missing, the value is
// of another type or cannot be read.
std::string ReadRegSzAsAnsi(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM view);
