// The Windows version name the platform expects in "platform_version" and in
// the callback key. No Windows call: the live numbers come from GetOsName.
#pragma once

#include <cstdint>
#include <string>

// The name for a reported version. The server receives these texts as they
// stand, including "Vista" in the names for 5.1 and 5.0.
std::string OsNameForVersion(uint32_t major, uint32_t minor, uint32_t build);

// The name for an unknown version, or when the version cannot be read.
inline constexpr char kUnknownOsName[] = "qitabanben";
