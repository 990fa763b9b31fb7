/*
 * Tests turning file version numbers into short text, and reading that version from a file's
 * version resource. ReadShortFileVersion logs the file name and path, and warns whenever the name
 * is not exactly libQoNet.dll. It still returns the version in that case. GetShortFileVersion
 * reads the module that holds the code, which in this program is the test executable.
 */
#include "platform_api/file_version.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "session/config_file.h"
#include "log_capture.h"
#include "test_support.h"

namespace {

// Built beside this test program with file version 2.3.4.5.
std::wstring VersionedLibrary() { return ProgramFolder() + L"qonet_version_2345.dll"; }

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(FormatShortVersion, TakesThreeOfTheFourNumbers) {
  // The first number gives its high and low words (1, 0). Only the high word of the second is used
  // (0x12 = 18); its low word is dropped.
  EXPECT_EQ(FormatShortVersion(0x00010000, 0x00120000), "1.0.18");
  EXPECT_EQ(FormatShortVersion(0x00020003, 0x00040005), "2.3.4");
  // Each part is a 16-bit word, so 65535 is the largest. The fourth number is never shown.
  EXPECT_EQ(FormatShortVersion(0xFFFFFFFF, 0xFFFF0000), "65535.65535.65535");
}

TEST(ReadShortFileVersion, ReadsAnyFileNameAndWarnsUnlessLibQoNet) {
  TempFolder folder;
  const std::wstring renamed = folder.File(L"libQoNet.dll");
  // The same versioned library is copied under the expected name.
  ASSERT_TRUE(CopyFileW(VersionedLibrary().c_str(), renamed.c_str(), FALSE));

  {
    LogCapture log;
    // A wrong file name only adds the warning line; the version is still returned.
    EXPECT_EQ(ReadShortFileVersion(VersionedLibrary()), "2.3.4");
    const auto lines = log.Lines();
    EXPECT_TRUE(Has(lines, "Actual Filename: qonet_version_2345.dll"));
    EXPECT_TRUE(Has(lines, "ERROR: This should be libQoNet.dll!"));
    EXPECT_TRUE(Has(lines, "GetShortFileVersion:2.3.4"));
  }
  {
    LogCapture log;
    EXPECT_EQ(ReadShortFileVersion(renamed), "2.3.4");
    const auto lines = log.Lines();
    EXPECT_TRUE(Has(lines, "Actual Module Path: " + base::WideToUtf8(renamed)));
    EXPECT_FALSE(Has(lines, "ERROR: This should be libQoNet.dll!"));
  }
  // Letter case counts.
  const std::wstring lower = folder.File(L"libqonet.dll");
  // The name check is case-sensitive: the lowercase copy warns again.
  ASSERT_TRUE(MoveFileW(renamed.c_str(), lower.c_str()));
  LogCapture log;
  EXPECT_EQ(ReadShortFileVersion(lower), "2.3.4");
  EXPECT_TRUE(Has(log.Lines(), "ERROR: This should be libQoNet.dll!"));
}

TEST(ReadShortFileVersion, NoVersionResourceGivesEmpty) {
  TempFolder folder;
  const std::wstring plain = folder.File(L"libQoNet.dll");
  // A file without a version resource gives empty text and logs the failed size query.
  WriteFileBytes(plain, "not a program");
  LogCapture log;
  EXPECT_EQ(ReadShortFileVersion(plain), "");
  EXPECT_TRUE(Has(log.Lines(), "GetFileVersionInfoSize failed"));
}

// Here the code lives in the test program, which has no version resource.
TEST(GetShortFileVersion, ReadsTheModuleHoldingTheCode) {
  LogCapture log;
  // The test executable has no version resource, so the result is empty and the name warning
  // appears.
  EXPECT_EQ(GetShortFileVersion(), "");
  const auto lines = log.Lines();
  EXPECT_TRUE(Has(lines, "Actual Filename: sdk_tests.exe"));
  EXPECT_TRUE(Has(lines, "ERROR: This should be libQoNet.dll!"));
}
