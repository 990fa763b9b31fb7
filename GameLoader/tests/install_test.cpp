/*
 * Tests the install side. DownloadProgressStep decides when the bar moves and when the status
 * switches to unpacking, and the download page cycles its dots text. It also picks a background by
 * game code and chooses the register folder. RegisterUninstall writes the Uninstall key and the
 * desktop shortcut. RunKillAndWait looks up and kills the game process on a worker thread, pausing
 * between passes, and finally signals an event. Fakes replace the process lookup, the kill and the
 * pause, so no real process is killed and no time is spent sleeping.
 */
#include "install/uninstall_registration.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "core/install_registry.h"
#include "install/download_page.h"
#include "install/kill_and_wait.h"
#include "test_folder.h"

namespace {

TEST(DownloadPage, ProgressMessages) {
  // The bar's range in the skin is 0 to 100.
  struct Case {
    int current, requested;
    bool setValue, showUnpacking;
  } cases[] = {
      {0, 50, true, false},
      {50, 100, true, false},
      {100, 100, false, true},  // the first message after 100 switches the status
      {50, 101, false, false},
      {50, -1, false, false},
      {100, 101, false, true},  // out of range: the bar stays, the status still switches
      {100, -5, false, true},
      {50, 50, false, false},
      {100, 0, true, true},
  };
  for (const Case& c : cases) {
    // The value is set only when the requested value lies in 0 to 100 and differs from the current
    // one. The status switches whenever the current value is already 100: 100 to 0 does both, and
    // 50 to 101 does neither.
    const ProgressStep step = DownloadProgressStep(c.current, c.requested, 0, 100);
    EXPECT_EQ(step.setValue, c.setValue) << c.current << " -> " << c.requested;
    EXPECT_EQ(step.showUnpacking, c.showUnpacking) << c.current << " -> " << c.requested;
  }
}

TEST(DownloadPage, DotsCycle) {
  // The call returns the base text with counter + 1 dots, then moves the counter on through 0, 1,
  // 2 and back to 0.
  int counter = 0;
  const std::wstring base = L"正在下载游戏文件，请耐心等待";
  EXPECT_EQ(DownloadDotsText(counter), base + L".");
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(DownloadDotsText(counter), base + L"..");
  EXPECT_EQ(DownloadDotsText(counter), base + L"...");
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(DownloadDotsText(counter), base + L".");
}

TEST(DownloadPage, BackgroundByGameCode) {
  // Only three codes have a background. The match is case-sensitive, and any other code gives an
  // empty name.
  EXPECT_EQ(DownloadBackgroundFor(L"pov"), L"pov_download_bk.jpg");
  EXPECT_EQ(DownloadBackgroundFor(L"derk"), L"derk_download_bk.jpg");
  EXPECT_EQ(DownloadBackgroundFor(L"lusp"), L"lusp_download_bk.jpg");
  EXPECT_EQ(DownloadBackgroundFor(L"mirn"), L"");
  EXPECT_EQ(DownloadBackgroundFor(L"POV"), L"");
}

TEST(DownloadPage, RegisterDir) {
  // A non-empty first folder wins; otherwise the second is used. The game code is appended to
  // either.
  EXPECT_EQ(RegisterDirFor(L"D:\\Games", L"C:\\Program Files (x86)", L"mirn"), L"D:\\Games\\mirn");
  EXPECT_EQ(RegisterDirFor(L"", L"C:\\Program Files (x86)", L"mirn"), L"C:\\Program Files (x86)\\mirn");
}

const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A registration under a game code of its own and a desktop folder of its own.
class Registration : public testing::Test {
 protected:
  // CreateShortcut inside RegisterUninstall needs COM on this thread.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, (kUninstall + registration_.gameCode).c_str());
    CoUninitialize();
  }

  // The values of the key.
  std::vector<std::pair<std::wstring, std::wstring>> ReadBack() {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (kUninstall + registration_.gameCode).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
      return values;
    }
    // Runs until RegEnumValueW fails past the last value. The sizes are in/out parameters, so they
    // are reset on every pass.
    for (DWORD i = 0;; ++i) {
      wchar_t name[256], data[1024];
      DWORD nameLength = 256, dataBytes = sizeof data, type = 0;
      if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes) !=
          ERROR_SUCCESS) {
        break;
      }
      EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << name;
      // The stored size includes the terminator, so the last unit read must be null.
      EXPECT_EQ(data[dataBytes / sizeof(wchar_t) - 1], L'\0') << name;  // terminator counted
      values.emplace_back(name, data);
    }
    RegCloseKey(key);
    return values;
  }

  TempFolder desktop_;
  // The temp folder's path, with its trailing backslash cut off, serves as the desktop; the game
  // code is unique per test.
  UninstallRegistration registration_{desktop_.path().substr(0, desktop_.path().size() - 1),
                                      L"C:\\Program Files (x86)\\mirn", L"", UniqueName(L"mirn"), L"Mirnhold"};
};

TEST_F(Registration, ValuesInOrderAndTheShortcut) {
  RegisterUninstall(registration_);
  const std::wstring& dir = registration_.registerDir;
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"DisplayVersion", L"3.9.1.2"},
      {L"DisplayIcon", dir + L"\\" + registration_.gameCode + L"_main.exe"},
      {L"DisplayName", L"Mirnhold"},
      {L"Publisher", L""},
      {L"UninstallString", dir + L"\\M" + registration_.gameCode.substr(1) + L"GameLauncherUninst.exe"},
  };
  // Written in this order; the registry lists them by name under Wine, so
  // the order is pinned on the list the writer walks.
  EXPECT_EQ(UninstallValues(dir, registration_.gameCode, L"Mirnhold"), expected);
  auto sorted = expected;
  // Enumeration order may differ from write order, so both lists are sorted before comparing.
  std::sort(sorted.begin(), sorted.end());
  auto stored = ReadBack();
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, sorted);
  EXPECT_TRUE(PathExists(desktop_.File(L"Mirnhold.lnk")));
  // The install folder reads back from what was registered.
  EXPECT_EQ(GetInstallDir(registration_.gameCode), dir + L"\\");
}

TEST_F(Registration, OldKeyGoesWholeAndIsWrittenAnew) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kUninstall + registration_.gameCode + L"\\Sub").c_str(), 0, nullptr,
                            0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // 12 bytes is "bag=3" plus its terminator in UTF-16.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (kUninstall + registration_.gameCode).c_str(), L"FileParam", REG_SZ,
                            L"bag=3", 12),
            ERROR_SUCCESS);
  // The existing key, subkey and FileParam included, is deleted before the five values are written
  // again.
  RegisterUninstall(registration_);
  EXPECT_EQ(GetBagFileParam(registration_.gameCode), L"");  // lost with the old key
  EXPECT_EQ(ReadBack().size(), 5u);
  HKEY sub = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (kUninstall + registration_.gameCode + L"\\Sub").c_str(), 0, KEY_READ,
                          &sub),
            ERROR_SUCCESS);
}

TEST_F(Registration, SourceTcMakesNoShortcutButDeletesAnOldOne) {
  WriteFileBytes(desktop_.File(L"Mirnhold.lnk"), "old");
  // With source "TC", no shortcut is made and an existing one is removed, while the key is still
  // written.
  registration_.source = L"TC";
  RegisterUninstall(registration_);
  EXPECT_FALSE(PathExists(desktop_.File(L"Mirnhold.lnk")));
  EXPECT_EQ(ReadBack().size(), 5u);

  registration_.source = L"tc";  // only the exact text counts
  RegisterUninstall(registration_);
  EXPECT_TRUE(PathExists(desktop_.File(L"Mirnhold.lnk")));
}

// Processes that come and go as the fake system calls say.
struct FakeGameProcess {
  int killsUntilGone = 0;  // -1: never goes
  int kills = 0;
  std::vector<DWORD> pauses;

  GeneralProcessOps ops() {
    // The lookup reports the process id 4242 while the process is still alive, and -1 once it is
    // gone; each kill only counts.
    return {[this](const std::wstring&) { return (killsUntilGone < 0 || kills < killsUntilGone) ? 4242 : -1; },
            [this](int) {
              ++kills;
              return true;
            },
            [](const std::wstring&, const std::wstring&) { return true; }};
  }
  std::function<void(DWORD)> pause() {
    // Records each requested pause instead of sleeping.
    return [this](DWORD ms) { pauses.push_back(ms); };
  }
};

class KillAndWait : public testing::Test {
 protected:
  void TearDown() override { CloseHandle(done_); }
  // A zero timeout only tests whether the event is set, without waiting.
  bool Signalled() { return WaitForSingleObject(done_, 0) == WAIT_OBJECT_0; }
  // Manual reset and initially unset, so it stays signalled once the worker sets it.
  HANDLE done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  FakeGameProcess game_;
};

TEST_F(KillAndWait, NoProcessSignalsAtOnce) {
  RunKillAndWait(game_.ops(), game_.pause(), done_);
  EXPECT_EQ(game_.kills, 0);
  EXPECT_TRUE(game_.pauses.empty());
  EXPECT_TRUE(Signalled());
}

TEST_F(KillAndWait, ProcessGoneAfterTheSecondKill) {
  game_.killsUntilGone = 2;
  RunKillAndWait(game_.ops(), game_.pause(), done_);
  EXPECT_EQ(game_.kills, 2);
  // Each kill is followed by a 1000 ms pause; the third lookup finds nothing, so no pause follows
  // it.
  EXPECT_EQ(game_.pauses, (std::vector<DWORD>{1000, 1000}));
  EXPECT_TRUE(Signalled());
}

TEST_F(KillAndWait, NeverEndingProcessGivesUpAfterThirtyPasses) {
  game_.killsUntilGone = -1;
  RunKillAndWait(game_.ops(), game_.pause(), done_);
  // After 30 kills and 30 pauses it gives up, and the event is still signalled.
  EXPECT_EQ(game_.kills, 30);
  EXPECT_EQ(game_.pauses.size(), 30u);
  EXPECT_TRUE(Signalled());
}

TEST_F(KillAndWait, WorkerRunsOffTheCallingThread) {
  DWORD workerThread = 0;
  RunKillAndWait(
      {[&](const std::wstring&) {
         workerThread = GetCurrentThreadId();
         return -1;
       },
       [](int) { return true; }, [](const std::wstring&, const std::wstring&) { return true; }},
      [](DWORD) {}, done_);
  // workerThread is read right after the call returns, so the check relies on RunKillAndWait
  // having waited for its worker.
  EXPECT_NE(workerThread, 0u);
  EXPECT_NE(workerThread, GetCurrentThreadId());
}

}  // namespace
