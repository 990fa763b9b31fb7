#include "core/install_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// An Uninstall key of a game code of its own, deleted afterwards.
class UninstallKey : public testing::Test {
 protected:
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, (kUninstall + code_).c_str()); }

  void SetValue(const wchar_t* name, const std::wstring& text, bool terminated = true, DWORD type = REG_SZ) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kUninstall + code_).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const DWORD bytes = static_cast<DWORD>((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    RegCloseKey(key);
  }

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
  SetValue(L"DisplayIcon", L"mirn.exe");
  EXPECT_EQ(GetInstallDir(code_), L"mirn.exe");
  EXPECT_EQ(GetBagFileParam(code_), L"");
}

TEST_F(UninstallKey, ValueFillingTheBufferIsReadWithinIt) {
  // 260 units and no terminator; binary, so the system adds none when reading.
  const std::wstring full = L"C:\\" + std::wstring(257, L'a');
  SetValue(L"FileParam", full, false, REG_BINARY);
  EXPECT_EQ(GetBagFileParam(code_), full);
  SetValue(L"FileParam", std::wstring(300, L'b'));  // too long for the buffer: missing
  EXPECT_EQ(GetBagFileParam(code_), L"");
}

}  // namespace
