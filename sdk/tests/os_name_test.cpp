/*
 * Checks that OsNameForVersion turns a version triple into one fixed name, and that GetOsName
 * reports the machine the tests run on.
 */
#include "platform_api/os_name.h"

#include <gtest/gtest.h>

#include "platform_api/device_facts.h"

// For major 10 only the build splits the names: up to 21999 gives "Windows10" and 22000 and above
// gives "Windows11". Versions outside the table, such as 5.2, 6.4, 11.0 and 0.0, all give
// "qitabanben".
TEST(OsNameForVersion, MapsEveryKnownVersionAndNothingElse) {
  const struct {
    uint32_t major, minor, build;
    const char* name;
  } cases[] = {
      {10, 0, 19045, "Windows10"},
      {10, 0, 21999, "Windows10"},
      {10, 0, 22000, "Windows11"},
      {10, 0, 26100, "Windows11"},
      {10, 5, 100, "Windows10"},  // the minor number is not looked at
      {6, 3, 9600, "Windows8.1"},
      {6, 2, 9200, "Windows8"},
      {6, 1, 7601, "Windows7"},
      {6, 0, 6002, "WindowsVista"},
      {5, 1, 2600, "WindowsVistaXP"},
      {5, 0, 2195, "WindowsVista2000"},
      {5, 2, 3790, "qitabanben"},  // XP x64 / Server 2003
      {6, 4, 9841, "qitabanben"},
      {11, 0, 30000, "qitabanben"},
      {0, 0, 0, "qitabanben"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OsNameForVersion(c.major, c.minor, c.build), c.name) << c.major << "." << c.minor << "." << c.build;
  }
}

// The test prefix is set to Windows 10.
TEST(GetOsName, ReportsTheRunningSystem) { EXPECT_EQ(GetOsName(), "Windows10"); }
