/*
 * Names a reported Windows version. Major 10 is split by build number into Windows 10 and Windows
 * 11, other major and minor pairs come from a fixed table, and anything else gives kUnknownOsName.
 */
#include "platform_api/os_name.h"

namespace {

struct NamedVersion {
  uint32_t major;
  uint32_t minor;
  const char* name;
};

// Matched on major and minor only; the build number matters only for major 10.
constexpr NamedVersion kNames[] = {
    {6, 3, "Windows8.1"},   {6, 2, "Windows8"},       {6, 1, "Windows7"},
    {6, 0, "WindowsVista"}, {5, 1, "WindowsVistaXP"}, {5, 0, "WindowsVista2000"},
};

// Windows 11 still reports major version 10; only the build number tells.
constexpr uint32_t kFirstWindows11Build = 22000;

}  // namespace

std::string OsNameForVersion(uint32_t major, uint32_t minor, uint32_t build) {
  // For example, 10.0.19045 gives "Windows10" and 10.0.22631 gives "Windows11".
  if (major == 10) return build >= kFirstWindows11Build ? "Windows11" : "Windows10";
  for (const auto& entry : kNames) {
    if (entry.major == major && entry.minor == minor) return entry.name;
  }
  return kUnknownOsName;
}
