/*
 * Tests reading a game's Uninstall key under HKEY_CURRENT_USER. GetInstallDir takes DisplayIcon
 * only when it is plain or expandable text that holds an absolute path, and GetBagFileParam reads
 * FileParam. GetGameExePath falls back to the launcher's folder when there is no install entry,
 * and each refusal is written to the log. Every test writes values under its own unique game code,
 * and TearDown deletes that key tree.
 */
#include "core/install_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "core/known_folders.h"
#include "core/logger.h"
#include "game/game_start.h"
#include "test_folder.h"

namespace {

const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// An Uninstall key of a game code of its own, deleted afterwards.
class UninstallKey : public testing::Test {
 protected:
  // Deletes the key with any subkeys, whether or not the test passed.
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, (kUninstall + code_).c_str()); }

  // terminated decides whether the null terminator is counted in the stored size, and type lets a
  // test store non-text data.
  void SetValue(const wchar_t* name, const std::wstring& text, bool terminated = true, DWORD type = REG_SZ) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kUninstall + code_).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // For example, L"A" terminated gives (1 + 1) * 2 = 4 bytes.
    const DWORD bytes = static_cast<DWORD>((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    RegCloseKey(key);
  }

  // A unique code per fixture keeps its key and its log lines apart from other runs.
  std::wstring code_ = UniqueName(L"mirn");
};

TEST_F(UninstallKey, InstallDirFromDisplayIcon) {
  SetValue(L"DisplayIcon", L"C:/Games/mirn/mirn.exe");
  SetValue(L"FileParam", L"bag=3&x=1");
  EXPECT_EQ(GetInstallDir(code_), L"C:\\Games\\mirn\\");
  EXPECT_EQ(GetBagFileParam(code_), L"bag=3&x=1");
}

TEST_F(UninstallKey, MissingKeyOrValue) {
  EXPECT_EQ(GetInstallDir(code_), L"");
  EXPECT_EQ(GetBagFileParam(code_), L"");
  SetValue(L"DisplayIcon", L"C:\\mirn.exe");
  // A file in a drive's root gives that root, with its backslash.
  EXPECT_EQ(GetInstallDir(code_), L"C:\\");
  EXPECT_EQ(GetBagFileParam(code_), L"");
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search moves on by one character, so overlapping matches are counted too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Only text holding an absolute path names the game's folder; anything else
// would start a program found relative to the current folder, so it counts
// as no install entry (the launcher's own folder), with a log line.
TEST_F(UninstallKey, DisplayIconIsUsedOnlyAsTextHoldingAnAbsolutePath) {
  // Used by the expandable case. The variable is process-wide and stays set after the test.
  SetEnvironmentVariableW(L"MIRN_TEST_GAMES", L"D:\\Games");
  const struct {
    const char* what;
    DWORD type;
    std::wstring data;
    std::wstring dir;  // empty: no install entry
  } cases[] = {
      {"text, drive path", REG_SZ, L"C:\\Games\\mirn\\mirn.exe", L"C:\\Games\\mirn\\"},
      {"text, forward slashes", REG_SZ, L"c:/Games/mirn/mirn.exe", L"c:\\Games\\mirn\\"},
      {"text, network path", REG_SZ, L"\\\\server\\games\\mirn.exe", L"\\\\server\\games\\"},
      {"expandable text", REG_EXPAND_SZ, L"%MIRN_TEST_GAMES%\\mirn\\mirn.exe", L"D:\\Games\\mirn\\"},
      {"expandable text without variables", REG_EXPAND_SZ, L"C:\\mirn\\mirn.exe", L"C:\\mirn\\"},
      {"expandable text, unknown variable", REG_EXPAND_SZ, L"%MIRN_NO_SUCH_VARIABLE%\\mirn.exe", L""},
      {"text with a variable, not expandable", REG_SZ, L"%MIRN_TEST_GAMES%\\mirn.exe", L""},
      {"a number read as text \"A\"", REG_DWORD, L"A", L""},
      {"binary holding a path", REG_BINARY, L"C:\\Games\\mirn.exe", L""},
      {"several texts", REG_MULTI_SZ, std::wstring(L"C:\\Games\\mirn.exe\0", 18), L""},
      {"a bare name", REG_SZ, L"x", L""},
      {"a file name", REG_SZ, L"mirn.exe", L""},
      {"a relative folder", REG_SZ, L"games\\mirn.exe", L""},
      {"the current drive's root", REG_SZ, L"\\Games\\mirn.exe", L""},
      {"drive C's current folder", REG_SZ, L"C:mirn.exe", L""},
      {"in quotation marks", REG_SZ, L"\"C:\\Games\\mirn.exe\"", L""},
      {"empty", REG_SZ, L"", L""},
  };
  // Each refused case is read twice, once by GetInstallDir and once through GetGameExePath, and
  // each read logs one line.
  size_t refused = 0;
  for (const auto& c : cases) {
    SetValue(L"DisplayIcon", c.data, true, c.type);
    EXPECT_EQ(GetInstallDir(code_), c.dir) << c.what;
    // Without an install entry the program is looked for in the launcher's own folder.
    const std::wstring folder = c.dir.empty() ? GetModuleDir() + L"\\" : c.dir;
    EXPECT_EQ(GetGameExePath(code_), folder + code_ + L".exe") << c.what;
    if (c.dir.empty()) refused += 2;  // each of the two reads
  }
  const std::string log = ReadFileBytes(Logger::Instance().fileName());
  const std::string code(code_.begin(), code_.end());
  // Any log line naming this code must be one of the refusals, as the code is unique to this
  // fixture.
  EXPECT_EQ(Count(log, "DisplayIcon of " + code + " "), refused);
  EXPECT_EQ(Count(log, "DisplayIcon of " + code + " has registry type 4: no install entry"), 2u);
  EXPECT_EQ(Count(log, "DisplayIcon of " + code + " is not an absolute path: x, no install entry"), 2u);
}

TEST_F(UninstallKey, ValueFillingTheBufferIsReadWithinIt) {
  // 260 units and no terminator; binary, so the system adds none when reading.
  const std::wstring full = L"C:\\" + std::wstring(257, L'a');
  SetValue(L"FileParam", full, false, REG_BINARY);
  EXPECT_EQ(GetBagFileParam(code_), full);
  // Stored as text with a terminator and longer than the buffer, so the read fails and yields an
  // empty string.
  SetValue(L"FileParam", std::wstring(300, L'b'));  // too long for the buffer: missing
  EXPECT_EQ(GetBagFileParam(code_), L"");
}

}  // namespace
