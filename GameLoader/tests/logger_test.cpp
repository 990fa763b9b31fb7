/*
 * Tests Logger against a FakeSystem whose clock, documents folder and drive D answer are set by
 * each test, plus one test of the real system fallback. Each logger lives in its own braces, so
 * its destructor runs before the file is read back. The tests cover the file name fixed on the
 * start day, the level threshold, appending across runs, token masking and output in the ANSI code
 * page. They also cover the fallback order when the requested folder cannot be used: the console
 * user's documents first, then a sink set without a file when drive D is reported, and otherwise
 * no initialisation.
 */
#include "core/logger.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "base/text_convert.h"
#include "test_folder.h"

namespace {

constexpr wchar_t kModule[] = L"mirn_main.exe";

// An environment with a fixed clock and no fallbacks unless a test adds them.
struct FakeSystem {
  // One second before midnight, so a test can move the clock into the next day.
  LogTime now{2026, 3, 7, 23, 59, 59, 45};
  std::optional<std::wstring> documents;
  bool driveD = false;

  Logger::Environment environment() {
    // The lambdas capture this, so a change to a field after construction is seen by a logger that
    // already exists; the FakeSystem must therefore outlive the logger.
    return {[this] { return documents; }, [this] { return driveD; }, [this] { return now; }, kModule};
  }
};

// The system's fallback folder comes through the console session's user token.
TEST(Logger, SystemFallbackIsTheConsoleUsersDocuments) {
  // This uses the real environment, and its documents path must begin with the current user's
  // personal folder.
  const std::optional<std::wstring> documents = Logger::SystemEnvironment().consoleUserDocuments();
  ASSERT_TRUE(documents.has_value());
  wchar_t personal[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, personal, CSIDL_PERSONAL, FALSE));
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(documents->rfind(personal, 0), 0u) << base::WideToUtf8(*documents);
}

TEST(Logger, WritesTheDaysFileInTheFolder) {
  TempFolder folder;
  // A leftover debug.txt in the folder is removed by the logger, as checked below.
  WriteFileBytes(folder.File(L"debug.txt"), "old probe");
  FakeSystem system;
  {
    Logger logger(folder.path(), system.environment());
    ASSERT_TRUE(logger.initialised());
    EXPECT_EQ(logger.sinkFlags(), 0x15);
    // The folder path is joined directly with the dated module name, so it has to end with a
    // separator.
    EXPECT_EQ(logger.fileName(), folder.path() + L"mirn_main.exe_2026_3_7.log");
    logger.writeW(2, "D:\\src\\GameLoader.cpp", 42, "IsGameExit", L"IsGameExit:{\"type\":1}");
    logger.write(0, "Main.cpp", 7, "wWinMain", "ParseCmdParam false");
    // Level 3 is not written, so only two lines reach the file.
    logger.write(3, "Main.cpp", 8, "wWinMain", "above every threshold");
  }
  EXPECT_FALSE(PathExists(folder.File(L"debug.txt")));
  EXPECT_EQ(ReadFileBytes(folder.File(L"mirn_main.exe_2026_3_7.log")),
            "2026-03-07 23:59:59. 45 [GameLoader.cpp<42>IsGameExit] : IsGameExit:{\"type\":1}\r\n"
            "2026-03-07 23:59:59. 45 [Main.cpp<7>wWinMain] : ParseCmdParam false\r\n");
}

// Run by mirn_tests_wide_paths under code page 1252: a folder name outside
// the ANSI code page still takes the log.
TEST(LoggerWidePath, WritesInAFolderOfAnyScript) {
  TempFolder folder;
  // A folder name outside code page 1252, given with a trailing backslash.
  const std::wstring chinese = folder.File(L"\u65e5\u5fd7\u0E01\\");
  // Skipped when the file system under test cannot create such a name.
  if (!CreateDirectoryW(chinese.c_str(), nullptr)) GTEST_SKIP() << "this Wine cannot store non-ASCII file names";
  FakeSystem system;
  {
    Logger logger(chinese, system.environment());
    EXPECT_EQ(logger.sinkFlags(), 0x15);
    EXPECT_EQ(logger.fileName(), chinese + L"mirn_main.exe_2026_3_7.log");
    logger.write(2, "Main.cpp", 1, "f", "in the folder");
  }
  EXPECT_EQ(ReadFileBytes(chinese + L"mirn_main.exe_2026_3_7.log"),
            "2026-03-07 23:59:59. 45 [Main.cpp<1>f] : in the folder\r\n");
}

TEST(Logger, SameDayAppendsAndTheNameStaysWithTheStartDay) {
  TempFolder folder;
  FakeSystem system;
  {
    Logger first(folder.path(), system.environment());
    first.write(2, "Main.cpp", 1, "f", "first run");
    // The clock moves into the next day, but the open logger keeps writing to the file named for
    // its start day.
    system.now = LogTime{2026, 3, 8, 0, 0, 1, 500};  // past midnight
    first.write(2, "Main.cpp", 2, "f", "after midnight");
  }
  {
    // A later run on the same day appends to the same file instead of replacing it.
    system.now = LogTime{2026, 3, 7, 10, 0, 0, 0};
    Logger second(folder.path(), system.environment());
    second.write(2, "Main.cpp", 3, "f", "second run");
  }
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::wstring>{L"mirn_main.exe_2026_3_7.log"});
  EXPECT_EQ(ReadFileBytes(folder.File(L"mirn_main.exe_2026_3_7.log")),
            "2026-03-07 23:59:59. 45 [Main.cpp<1>f] : first run\r\n"
            "2026-03-08 00:00:01.500 [Main.cpp<2>f] : after midnight\r\n"
            "2026-03-07 10:00:00.  0 [Main.cpp<3>f] : second run\r\n");
}

TEST(Logger, MasksTheTokenInEveryLine) {
  TempFolder folder;
  FakeSystem system;
  {
    Logger logger(folder.path(), system.environment());
    logger.writeW(2, "GameLoader.cpp", 1, "ParseCmdParam", L"CommandLineToArgvW argCount:2 szArgList:--token=tk-999");
    logger.writeW(2, "GameLoader.cpp", 2, "ParseCmdJson", L"m_strCmdJson is:{\"token\":\"tk-999\",\"tokenLogin\":\"1\"}");
  }
  const std::string text = ReadFileBytes(folder.File(L"mirn_main.exe_2026_3_7.log"));
  // The raw token must appear nowhere in the file, in either the argument form or the JSON form.
  EXPECT_EQ(text.find("tk-999"), std::string::npos) << text;
  EXPECT_NE(text.find("szArgList:--token=***\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("{\"token\":\"***\",\"tokenLogin\":\"1\"}"), std::string::npos) << text;
}

TEST(Logger, ChineseMessageInTheAnsiCodePage) {
  if (GetACP() != 936) GTEST_SKIP() << "needs the GBK code page";
  TempFolder folder;
  FakeSystem system;
  {
    Logger logger(folder.path(), system.environment());
    logger.writeW(0, "Main.cpp", 1, "f", L"中文");
  }
  const std::string text = ReadFileBytes(folder.File(L"mirn_main.exe_2026_3_7.log"));
  // The wide message is written as ANSI code page bytes, not as UTF-8.
  EXPECT_NE(text.find(" : \xD6\xD0\xCE\xC4\r\n"), std::string::npos);
}

class UnwritableLogFolder : public testing::Test {
 protected:
  // A regular file where the log folder should be.
  void SetUp() override { WriteFileBytes(blocked_, "not a folder"); }
  std::wstring blockedDirectory() const { return blocked_ + L"\\"; }

  TempFolder folder_;
  std::wstring blocked_ = folder_.File(L"Log");
  FakeSystem system_;
};

TEST_F(UnwritableLogFolder, FallsBackToTheConsoleUsersDocuments) {
  TempFolder documents;
  system_.documents = documents.path();
  {
    Logger logger(blockedDirectory(), system_.environment());
    EXPECT_EQ(logger.sinkFlags(), 0x15);
    logger.write(2, "Main.cpp", 1, "f", "in documents");
  }
  EXPECT_EQ(FolderEntries(documents.path()), std::vector<std::wstring>{L"mirn_main.exe_2026_3_7.log"});
}

TEST_F(UnwritableLogFolder, WithDriveDOnlyStandardErrorAndDebugger) {
  // The documents fallback resolves, but to the same blocked path.
  system_.documents = blockedDirectory();  // resolved, but not writable either
  system_.driveD = true;
  Logger logger(blockedDirectory(), system_.environment());
  EXPECT_TRUE(logger.initialised());
  // The logger counts as initialised even though it has no file sink.
  EXPECT_EQ(logger.sinkFlags(), 0x14);
  logger.write(2, "Main.cpp", 1, "f", "nowhere on disk");
  // Nothing but the blocking file exists in the folder afterwards.
  EXPECT_EQ(FolderEntries(folder_.path()), std::vector<std::wstring>{L"Log"});
}

TEST_F(UnwritableLogFolder, WithoutAnyFallbackStaysSilent) {
  Logger logger(blockedDirectory(), system_.environment());
  EXPECT_FALSE(logger.initialised());
  logger.write(0, "Main.cpp", 1, "f", "dropped");
  EXPECT_EQ(FolderEntries(folder_.path()), std::vector<std::wstring>{L"Log"});
  // The blocking file's content is left as it was.
  EXPECT_EQ(ReadFileBytes(blocked_), "not a folder");
}

TEST(Logger, DirectoryExists) {
  TempFolder folder;
  WriteFileBytes(folder.File(L"file.txt"), "x");
  EXPECT_TRUE(DirectoryExists(folder.path()));
  // A folder is recognised with or without its trailing separator.
  EXPECT_TRUE(DirectoryExists(folder.path().substr(0, folder.path().size() - 1)));
  EXPECT_FALSE(DirectoryExists(folder.File(L"file.txt")));
  EXPECT_FALSE(DirectoryExists(folder.File(L"missing")));
  EXPECT_FALSE(DirectoryExists(L""));
}

}  // namespace
