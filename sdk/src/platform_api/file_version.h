// The library's own version text "a.b.c", read from the version resource of
// the file that holds this code.
#pragma once

#include <cstdint>
#include <string>

// Version of the module that contains this function; "" when it cannot be
// read. Logs the module's path and warns when the file is not libQoNet.dll.
std::string GetShortFileVersion();

// The same for the file at `path` (UTF-16).
std::string ReadShortFileVersion(const std::wstring& path);

// a.b.c from the two most significant words of the fixed file version:
// high and low word of the most significant DWORD, high word of the least.
std::string FormatShortVersion(uint32_t versionMs, uint32_t versionLs);
