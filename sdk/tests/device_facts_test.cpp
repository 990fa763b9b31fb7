/*
 * Tests reading registry strings as ANSI text, and reading the machine GUID and computer name.
 * ScratchKey creates a per-process key under HKCU in its constructor and deletes the whole tree in
 * its destructor, so each test's values are gone when it ends.
 */
#include "platform_api/device_facts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform_api/registry_value.h"

namespace {

// A private key under HKCU, removed with its values at the end.
class ScratchKey {
 public:
  // The process id in the path keeps two test programs running at once from writing into the same
  // key.
  ScratchKey() : path_(L"Software\\QoNetTest-" + std::to_wstring(GetCurrentProcessId())) {
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  }
  ~ScratchKey() {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;
  void Set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), bytes);
  }
  void SetText(const wchar_t* name, DWORD type, const std::wstring& text) {
    // The byte count includes the terminating null: "%TEMP%" has 6 characters, so 7 * 2 = 14 bytes
    // are stored.
    Set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  // This reads through ReadRegSzAsAnsi's own key opening by path, not through key_, so the
  // function under test does all the work.
  std::string Read(const wchar_t* name) const { return ReadRegSzAsAnsi(HKEY_CURRENT_USER, path_.c_str(), name, 0); }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
  HKEY key_ = nullptr;
};

}  // namespace

TEST(ReadRegSzAsAnsi, GivesTheTextAsStoredOrNothing) {
  ScratchKey key;
  key.SetText(L"Upper", REG_SZ, L"8B1F3A6C-0D4E-4F5A-9B2C-7E6D5C4B3A21");
  key.SetText(L"Expand", REG_EXPAND_SZ, L"%TEMP%");
  const DWORD number = 7;
  key.Set(L"Number", REG_DWORD, &number, sizeof number);
  key.SetText(L"Chinese", REG_SZ, L"机器");

  EXPECT_EQ(key.Read(L"Upper"), "8B1F3A6C-0D4E-4F5A-9B2C-7E6D5C4B3A21");  // letter case kept
  EXPECT_EQ(key.Read(L"Missing"), "");
  // Only REG_SZ yields text: an expandable string and a DWORD both come back empty, just like a
  // missing value.
  EXPECT_EQ(key.Read(L"Expand"), "");
  EXPECT_EQ(key.Read(L"Number"), "");
  EXPECT_EQ(key.Read(L"Chinese"), "\xBB\xFA\xC6\xF7");  // code page 936
  // A subkey that does not exist also gives empty text rather than a failure.
  EXPECT_EQ(ReadRegSzAsAnsi(HKEY_CURRENT_USER, (key.path() + L"\\Absent").c_str(), L"Upper", 0), "");
}

TEST(DeviceFacts, ReadTheMachine) {
  // A new prefix has a machine GUID: 36 characters as stored.
  EXPECT_EQ(GetMachineGuid().size(), 36u);
  const wchar_t* computerName = _wgetenv(L"COMPUTERNAME");
  ASSERT_NE(computerName, nullptr);
  // This relies on the COMPUTERNAME variable holding the same name the function reads.
  EXPECT_EQ(GetComputerNameString(), computerName);
}
