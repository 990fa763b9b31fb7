/*
 * Tests the main window's start, close and raise steps and the custom message box rules.
 * MessageRecorder windows serve both as the launcher's own window and as peers such as the desktop
 * client or the game manager, whose handles are passed as decimal text the way the command JSON
 * carries them. After each step, Take dispatches the queue and the test compares what arrived;
 * WM_COPYDATA notices are read through notices(). PrepareMainWindow is given a settings file in a
 * temporary folder and, in one test, a callback that records the internet option calls made.
 */
#include "main_window/main_window_steps.h"

#include <gtest/gtest.h>

#include "core/launcher_messages.h"
#include "core/settings_file.h"
#include "main_window/message_box_rules.h"
#include "launcher_test_support.h"

namespace {

using Messages = std::vector<std::pair<UINT, WPARAM>>;
// Every close these steps make is WM_CLOSE with wParam 1.
const std::pair<UINT, WPARAM> kClose{WM_CLOSE, 1};

// The handle's numeric value in decimal.
std::wstring HandleText(HWND window) { return std::to_wstring(reinterpret_cast<uintptr_t>(window)); }

TEST(MainWindowSteps, StartMode) {
  struct Case {
    const wchar_t* tokenLogin;
    const wchar_t* token;
    StartMode mode;
  } cases[] = {
      {L"1", L"t", StartMode::kGame},
      {L"1", L"", StartMode::kCloseNoToken},
      {L"0", L"t", StartMode::kWebPage},
      {L"", L"", StartMode::kWebPage},
      {L"01", L"t", StartMode::kWebPage},  // exactly "1"
  };
  // tokenLogin must be exactly "1" to choose the game; with an empty token it chooses to close,
  // and any other value opens the web page.
  for (const Case& c : cases) {
    CmdMembers members;
    members.tokenLogin = c.tokenLogin;
    members.token = c.token;
    EXPECT_EQ(ChooseStartMode(members), c.mode) << c.tokenLogin << "/" << c.token;
  }
}

TEST(MainWindowSteps, TokenLoginWithoutATokenCloses) {
  MessageRecorder own;
  MainWindowStart start;
  start.members.tokenLogin = L"1";
  // With an empty token the chosen mode is kCloseNoToken, so the only effect is the close message.
  StartWithoutPage(own.window(), ChooseStartMode(start.members));
  EXPECT_EQ(own.Take(), Messages{kClose});
}

TEST(MainWindowSteps, CloseNoticeOnlyForTheDesktopClientsStart) {
  struct Case {
    const wchar_t* source;
    bool withWinId;
    bool notice;
  } cases[] = {
      {L"TC", true, true},
      {L"tc", true, false},  // exactly "TC"
      {L"TC", false, false},
      {L"", true, false},
  };
  for (const Case& c : cases) {
    MessageRecorder own, platform;
    CmdMembers members;
    members.source = c.source;
    // Without a window id there is no peer to notify.
    if (c.withWinId) members.winId = HandleText(platform.window());
    CloseMainWindow(own.window(), members);
    const std::vector<MessageRecorder::Notice> expected =
        c.notice ? std::vector<MessageRecorder::Notice>{{1, L"1", 1}} : std::vector<MessageRecorder::Notice>{};
    EXPECT_EQ(platform.notices(), expected) << c.source << c.withWinId;
    EXPECT_EQ(own.Take(), Messages{kClose}) << c.source << c.withWinId;
  }
}

TEST(MainWindowSteps, CloseWithAGoneWindowIdStillCloses) {
  MessageRecorder own;
  CmdMembers members;
  members.source = L"TC";
  // The id names no window, yet the close still goes through.
  members.winId = L"12345678";  // no such window
  CloseMainWindow(own.window(), members);
  EXPECT_EQ(own.Take(), Messages{kClose});
}

TEST(MainWindowSteps, RaiseRestoresButNeverShowsAHiddenWindow) {
  MessageRecorder hidden;
  // Raising restores a minimized window but never makes a hidden one visible.
  RaiseMainWindow(hidden.window());
  EXPECT_FALSE(IsWindowVisible(hidden.window()));

  MessageRecorder shown(true);
  ShowWindow(shown.window(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(shown.window()));
  RaiseMainWindow(shown.window());
  EXPECT_FALSE(IsIconic(shown.window()));
}

class PrepareMainWindowTest : public testing::Test {
 protected:
  TempFolder folder_;
  // The settings file does not exist before the test.
  std::wstring settings_ = folder_.File(L"setting.xml");
  MessageRecorder manager_;
};

TEST_F(PrepareMainWindowTest, TypeModeStartGoesToTheGameManager) {
  // gameMgrId is the recorder's handle, and the doubled backslashes are JSON escapes, so
  // instGamePath reads as "D:\Games".
  const std::wstring cmd = L"{\"typeMode\":\"1\",\"gameMgrId\":\"" + HandleText(manager_.window()) +
                           L"\",\"instGamePath\":\"D:\\\\Games\",\"source\":\"TC\",\"winid\":\"42\"}";
  const MainWindowStart start = PrepareMainWindow(cmd, settings_);
  // The manager receives the type-mode start message with wParam 0.
  EXPECT_EQ(manager_.Take(), (Messages{{WM_GAME_TYPEMODE_START, 0}}));
  // The register folder is instGamePath with "\mirn" appended.
  EXPECT_EQ(start.registerDir, L"D:\\Games\\mirn");
  EXPECT_EQ(start.gameCode, L"mirn");
  // Only the ending of the path is checked.
  EXPECT_EQ(start.gameExePath.substr(start.gameExePath.size() - 9), L"\\mirn.exe");
  std::wstring value;
  // The launch source and window id from the command are written to the settings file.
  ASSERT_TRUE(ReadLoginSource(settings_, value));
  EXPECT_EQ(value, L"TC");
  ASSERT_TRUE(ReadWindowId(settings_, value));
  EXPECT_EQ(value, L"42");
}

TEST_F(PrepareMainWindowTest, InstalledOneKeepsThePagesCookiesFromPersisting) {
  struct Call {
    DWORD option, value, length;
    bool operator==(const Call&) const = default;
  };
  const Call suppressPersistence{81, 3, 4};  // INTERNET_OPTION_SUPPRESS_BEHAVIOR, INTERNET_SUPPRESS_COOKIE_PERSIST
  const struct {
    const wchar_t* cmd;
    bool suppressed;
  } cases[] = {
      {L"{\"installed\":\"1\"}", true},
      {L"{\"installed\":\"01\"}", true},  // read as a decimal number
      {L"{\"installed\":\"2\"}", false},
      {L"{\"installed\":\"x1\"}", false},
      {L"{\"installed\":1}", false},  // not a string
      {L"{}", false},
  };
  for (const auto& c : cases) {
    std::vector<Call> calls;
    PrepareMainWindow(c.cmd, settings_, [&](DWORD option, const void* buffer, DWORD length) {
      // A value is read from the buffer only when its length is 4 bytes, the size of a DWORD.
      calls.push_back({option, length == 4 ? *static_cast<const DWORD*>(buffer) : 0, length});
      return true;
    });
    // Only a string that parses as decimal 1 ("1" or "01") leads to the suppression call; any
    // other value, a non-string, or a missing key leads to no call at all.
    EXPECT_EQ(calls, c.suppressed ? std::vector<Call>{suppressPersistence} : std::vector<Call>{}) << c.cmd;
  }
}

TEST_F(PrepareMainWindowTest, NoTypeModeStartWithoutTheGameManager) {
  // typeMode "1" without a manager id, and a manager id with typeMode "2": neither sends anything.
  for (const wchar_t* cmd : {L"{\"typeMode\":\"1\"}", L"{\"typeMode\":\"2\",\"gameMgrId\":\"1\"}"}) {
    const MainWindowStart start = PrepareMainWindow(cmd, settings_);
    EXPECT_EQ(manager_.Take(), Messages{}) << cmd;
    // Without a type-mode start, the register folder sits under the 32-bit Program Files folder.
    EXPECT_EQ(start.registerDir, start.programFilesX86Dir + L"\\mirn");
  }
  // The launch source is stored even when empty.
  std::wstring value = L"untouched";
  EXPECT_TRUE(ReadLoginSource(settings_, value));
  EXPECT_EQ(value, L"untouched");
}

// Killing the timer first makes it fire only once before the menu is ended.
void CALLBACK EndMenuTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  EndMenu();
}

TEST(MainWindowSteps, TrayMenuClosedWithoutAChoice) {
  MessageRecorder own(true);
  // The menu's own loop runs the timer, which ends the menu as a click elsewhere would.
  SetTimer(own.window(), 1, 200, EndMenuTimer);
  // Returns false when the menu ends with no item chosen.
  EXPECT_FALSE(TrackTrayMenu(own.window()));
}

TEST(MessageBoxRules, ButtonsAndTheirCodes) {
  struct Case {
    const wchar_t* sender;
    bool closeOwnerOnOk;
    std::optional<std::pair<int, bool>> click;
  } cases[] = {
      {L"btnOk", true, std::pair{1, true}},
      {L"btnOk", false, std::pair{1, false}},
      {L"btnClose", false, std::pair{8, true}},  // the owner closes although the flag concerns "btnOk" only
      {L"btnClose", true, std::pair{8, true}},
      {L"labelTip", true, std::nullopt},
      {L"btnok", true, std::nullopt},
  };
  // "btnOk" gives code 1 and closes the owner only when the flag says so, "btnClose" gives code 8
  // and always closes, and any other sender, including "btnok" with a different case, gives no
  // click.
  for (const Case& c : cases) {
    const std::optional<MsgBoxClick> click = CustomMsgBoxClick(c.sender, c.closeOwnerOnOk);
    ASSERT_EQ(click.has_value(), c.click.has_value()) << c.sender;
    if (click) {
      EXPECT_EQ(std::pair(click->boxCode, click->closeOwner), *c.click) << c.sender;
    }
  }
}

}  // namespace
