/*
 * Tests Windows helpers: INI reads with a 255-character cut, file checks, the debug setting of a
 * folder's configuration file, and FindMainWindow's choice of top-level window.
 */
#include "session/system_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "session/config_file.h"
#include "test_support.h"

TEST(ReadIniString, CutsAt255AndDefaultsToEmpty) {
  TempFolder dir;
  const std::wstring ini = dir.File(L"QOSdk_config.ini");
  WriteFileBytes(ini, "[tarno_pc]\r\nlong=" + std::string(300, 'x') + "\r\nshort=abc\r\n");
  wchar_t buffer[kIniValueBuffer];
  // A 300-character value comes back cut to 255, and the return value counts the characters
  // copied.
  EXPECT_EQ(ReadIniString(L"tarno_pc", L"long", buffer, ini.c_str()), 255u);
  EXPECT_EQ(std::wstring(buffer), std::wstring(255, L'x'));
  EXPECT_EQ(ReadIniString(L"tarno_pc", L"short", buffer, ini.c_str()), 3u);
  EXPECT_STREQ(buffer, L"abc");
  // A missing key, section or file gives 0, and a missing key leaves the buffer empty.
  EXPECT_EQ(ReadIniString(L"tarno_pc", L"missing", buffer, ini.c_str()), 0u);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(ReadIniString(L"nosection", L"short", buffer, ini.c_str()), 0u);
  EXPECT_EQ(ReadIniString(L"tarno_pc", L"short", buffer, dir.File(L"none.ini").c_str()), 0u);
}

TEST(FileTests, FolderExistsButIsNoRegularFile) {
  TempFolder dir;
  WriteFileBytes(dir.File(L"f.txt"), "x");
  EXPECT_TRUE(FileExistsW(dir.path()));
  EXPECT_TRUE(FileExistsW(dir.File(L"f.txt")));
  EXPECT_FALSE(FileExistsW(dir.File(L"g.txt")));
  EXPECT_FALSE(IsRegularFile(dir.path()));
  EXPECT_TRUE(IsRegularFile(dir.File(L"f.txt")));
  EXPECT_FALSE(IsRegularFile(dir.File(L"g.txt")));
}

// The value is read as a leading integer: "1abc" gives 1 and a word gives 0. A missing [setting]
// section or an empty file gives 0, while no file gives -1, the same as a stored -1.
TEST(ReadDebugSetting, ReadsTheDebugKeyOfTheFolderFile) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    int value;
  } cases[] = {
      {"no file", nullptr, -1},
      {"debug 1", "[setting]\r\ndebug=1\r\n", 1},
      {"debug 0", "[setting]\r\ndebug=0\r\n", 0},
      {"debug 2", "[setting]\r\ndebug=2\r\n", 2},
      {"digits then letters", "[setting]\r\ndebug=1abc\r\n", 1},
      {"negative", "[setting]\r\ndebug=-1\r\n", -1},
      {"a word", "[setting]\r\ndebug=yes\r\n", 0},
      {"no setting section", "[tarno_pc]\r\ndebug=1\r\n", 0},
      {"empty file", "", 0},
  };
  for (const auto& c : cases) {
    // A fresh folder per case, so no earlier case's file is read.
    TempFolder dir;
    if (c.content != nullptr) WriteFileBytes(dir.File(L"QOSdk_config.ini"), c.content);
    EXPECT_EQ(ReadDebugSetting(dir.path()), c.value) << c.name;
  }
}

namespace {
HWND MakeWindow(DWORD style, HWND owner) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QoNetTestWindow";
    RegisterClassW(&wc);
    registered = true;
  }
  return CreateWindowExW(0, L"QoNetTestWindow", L"t", style, 0, 0, 100, 100, owner, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}
}  // namespace

TEST(FindMainWindow, TakesOnlyVisibleUnownedWindowsOfThisProcess) {
  HWND hidden = MakeWindow(WS_OVERLAPPEDWINDOW, nullptr);
  HWND ownerHidden = MakeWindow(WS_OVERLAPPEDWINDOW, nullptr);
  HWND ownedVisible = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, ownerHidden);
  ASSERT_TRUE(hidden && ownerHidden && ownedVisible);
  // Hidden and owned windows are skipped even when visible, so with no other window open the
  // answer is null.
  EXPECT_EQ(FindMainWindow(), nullptr);

  HWND main = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr);
  EXPECT_EQ(FindMainWindow(), main);

  DestroyWindow(main);
  // The owned window goes before its owner: destroying an owner also destroys its owned windows,
  // and the later call would then meet a dead handle.
  DestroyWindow(ownedVisible);
  DestroyWindow(ownerHidden);
  DestroyWindow(hidden);
  EXPECT_EQ(FindMainWindow(), nullptr);
}
