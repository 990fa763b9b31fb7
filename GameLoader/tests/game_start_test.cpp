/*
 * Tests starting the game. BuildGameLaunchArgs turns CmdMembers into a command line with a fixed
 * switch order, and GameExePathFrom picks the game's program. LoadGame and OnOpenGame decide
 * between raising an already running game, starting one through a replaceable GameStartSystem, or
 * telling the game manager the start failed. Most paths end by posting WM_CLOSE to the launcher's
 * window. FakeStart records the arguments and hand-overs, the two MessageRecorder windows collect
 * the messages sent to the launcher and the game manager, and FakeGame is a real helper program
 * that reports the switches it received.
 */
#include "game/game_start.h"

#include <gtest/gtest.h>

#include "core/launcher_messages.h"
#include "game/game_launch_args.h"
#include "game/game_window.h"
#include "launcher_test_support.h"

namespace {

// --source is always written, even when empty. --winid carries gameMgrId, never winId. Blank, tab
// and quotation mark become %20, %09 and %22 while backslashes stay, so a token holding "
// --instGamePath=" stays one value.
TEST(GameLaunchArgs, SwitchOrderAndPresence) {
  struct Case {
    const char* name;
    CmdMembers members;
    std::wstring args;
  } cases[] = {
      {"source always, even empty", {}, L"--source="},
      {"empty source, then the next switch", [] { CmdMembers m; m.token = L"t"; return m; }(), L"--source= --token=t"},
      {"every switch in its order",
       [] {
         CmdMembers m;
         m.cacheGamePath = L"c";
         m.instGamePath = L"i";
         m.typeMode = L"1";
         m.gameMgrId = L"77";
         m.tcext = L"e";
         m.token = L"t";
         m.tokenLogin = L"1";
         m.source = L"TC";
         return m;
       }(),
       L"--source=TC --tokenLogin=1 --token=t --tcext=e --winid=77 --typeMode=1 --instGamePath=i --cacheGamePath=c"},
      {"winid is the game manager's, never the platform window's",
       [] {
         CmdMembers m;
         m.winId = L"1234";
         m.gameMgrId = L"77";
         return m;
       }(),
       L"--source= --winid=77"},
      {"winid alone passes nothing",
       [] {
         CmdMembers m;
         m.winId = L"1234";
         m.source = L"TC";
         return m;
       }(),
       L"--source=TC"},
      {"blank, tab and quotation mark encoded in each value",
       [] {
         CmdMembers m;
         m.source = L"T C";
         m.token = L"a\"b --instGamePath=C:\\evil";
         m.instGamePath = L"C:\\Program Files (x86)\\mirn";
         m.tcext = L"x\ty";
         return m;
       }(),
       L"--source=T%20C --token=a%22b%20--instGamePath=C:\\evil --tcext=x%09y "
       L"--instGamePath=C:\\Program%20Files%20(x86)\\mirn"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildGameLaunchArgs(c.members), c.args) << c.name;
}

TEST(GameLaunchArgs, GameExePath) {
  // An install folder with a trailing backslash is joined as is. An empty one falls back to the
  // launcher folder plus a backslash; the file name is the game code plus ".exe".
  EXPECT_EQ(GameExePathFrom(L"D:\\Games\\mirn\\", L"C:\\launcher", L"mirn"), L"D:\\Games\\mirn\\mirn.exe");
  EXPECT_EQ(GameExePathFrom(L"", L"C:\\launcher", L"mirn"), L"C:\\launcher\\mirn.exe");
}

// The game start with the shell and the hand-over replaced.
struct FakeStart {
  // The value the fake start returns, true meaning it started.
  bool result = true;
  // When set, the fake opens a real SYNCHRONIZE handle to this test process, so LoadGame goes on
  // to the hand-over.
  bool withProcess = false;
  std::vector<std::wstring> args;
  int handOvers = 0;

  GameStartSystem system() {
    // The parameters are the program path (ignored), the argument text, and the process handle to
    // fill in.
    return {[this](const std::wstring&, const std::wstring& a, HANDLE& process) {
              args.push_back(a);
              if (withProcess) process = OpenProcess(SYNCHRONIZE, FALSE, GetCurrentProcessId());
              return result;
            },
            [this](HANDLE) { ++handOvers; }};
  }
};

using Messages = std::vector<std::pair<UINT, WPARAM>>;
// The launcher closes itself through WM_CLOSE with wParam 1.
const std::pair<UINT, WPARAM> kClose{WM_CLOSE, 1};
const std::pair<UINT, WPARAM> kStartFailed{WM_GAME_START_FAILED, 0};

class GameStart : public testing::Test {
 protected:
  // The game manager's window handle as decimal text, the form gameMgrId takes.
  std::wstring HandleText(HWND window) { return std::to_wstring(reinterpret_cast<uintptr_t>(window)); }

  FakeGame game_;
  MessageRecorder own_{true};
  MessageRecorder manager_;
  // manager_ is declared before members_, so its window already exists when this initialiser reads
  // it.
  CmdMembers members_ = [this] {
    CmdMembers m;
    m.token = L"tk";
    m.source = L"TC";
    m.gameMgrId = HandleText(manager_.window());
    return m;
  }();
};

// This runs the default system, so FakeGame really starts and reports the switches as the channel
// library's parser decoded them.
TEST_F(GameStart, LaunchedCommandLineDecodesBackWithTheChannelLibrarysParser) {
  members_.tokenLogin = L"1";
  members_.token = L"a b\"c";
  members_.tcext = L"x\ty";
  members_.instGamePath = L"C:\\Program Files (x86)\\mirn";
  members_.cacheGamePath = L"D:\\cache \"1\"";
  // Starting minimised lets the test see that the hand-over restored the window.
  game_.SetMode("--minimized");
  LoadGame(own_.window(), game_.exePath(), members_);
  // Waits up to 15000 ms for the game to write its first record.
  ASSERT_TRUE(game_.WaitForRecords(1, 15000));
  const auto records = game_.Records();
  ASSERT_EQ(records.size(), 1u);
  // The %-encoded blanks, tabs and quotation marks arrive decoded, and winid is the manager's
  // handle as text.
  EXPECT_EQ(records[0].switches, "source=TC&tokenLogin=1&token=a b\"c&tcext=x\ty&winid=" +
                                     std::to_string(reinterpret_cast<uintptr_t>(manager_.window())) +
                                     "&instGamePath=C:\\Program Files (x86)\\mirn&cacheGamePath=D:\\cache \"1\"");
  EXPECT_FALSE(IsWindowVisible(own_.window()));  // hidden for the hand-over
  EXPECT_EQ(own_.Take(), Messages{kClose});
  EXPECT_EQ(manager_.Take(), Messages{});
  // Handed over: the game's window, started minimised, was restored and raised.
  const HWND gameWindow = FindGameWindow(records[0].pid);
  ASSERT_NE(gameWindow, nullptr);
  EXPECT_FALSE(IsIconic(gameWindow));
}

TEST_F(GameStart, WithoutATokenNothingHappens) {
  // Without a token nothing is started and nothing is sent; the launcher window stays visible.
  members_.token.clear();
  FakeStart start;
  LoadGame(own_.window(), game_.exePath(), members_, start.system());
  EXPECT_TRUE(start.args.empty());
  EXPECT_TRUE(IsWindowVisible(own_.window()));
  EXPECT_EQ(own_.Take(), Messages{});
  EXPECT_EQ(manager_.Take(), Messages{});
}

TEST_F(GameStart, MissingGameTellsTheGameManagerAndCloses) {
  FakeStart start;
  // A program that does not exist is never handed to the start call; the manager gets
  // WM_GAME_START_FAILED and the launcher closes.
  LoadGame(own_.window(), game_.folder() + L"missing.exe", members_, start.system());
  EXPECT_TRUE(start.args.empty());
  EXPECT_EQ(manager_.Take(), Messages{kStartFailed});
  EXPECT_EQ(own_.Take(), Messages{kClose});
}

TEST_F(GameStart, FailedStartTellsTheGameManagerAndCloses) {
  FakeStart start;
  start.result = false;
  LoadGame(own_.window(), game_.exePath(), members_, start.system());
  // tokenLogin and tcext are empty, so only source, token and winid are passed.
  EXPECT_EQ(start.args, std::vector<std::wstring>{L"--source=TC --token=tk --winid=" + members_.gameMgrId});
  EXPECT_EQ(start.handOvers, 0);
  EXPECT_EQ(manager_.Take(), Messages{kStartFailed});
  EXPECT_EQ(own_.Take(), Messages{kClose});
}

// A successful start without a process handle skips the hand-over, yet still closes without
// reporting a failure.
TEST_F(GameStart, StartWithoutAProcessHandleSkipsTheHandOverAndCloses) {
  FakeStart start;
  LoadGame(own_.window(), game_.exePath(), members_, start.system());
  EXPECT_EQ(start.args.size(), 1u);
  EXPECT_EQ(start.handOvers, 0);
  EXPECT_EQ(manager_.Take(), Messages{});
  EXPECT_EQ(own_.Take(), Messages{kClose});

  // Now a handle comes back, so exactly one hand-over runs.
  start.withProcess = true;
  LoadGame(own_.window(), game_.exePath(), members_, start.system());
  EXPECT_EQ(start.handOvers, 1);
  EXPECT_EQ(own_.Take(), Messages{kClose});
}

// The running game is found by its path. LoadGame raises it instead of calling the start.
TEST_F(GameStart, RunningGameIsRaisedInsteadOfStartedAgain) {
  const DWORD running = game_.Start(L"--minimized");
  ASSERT_NE(running, 0u);
  const HWND gameWindow = FindGameWindow(running);
  ASSERT_NE(gameWindow, nullptr);
  // The window is confirmed minimised first, so the restore checked below is LoadGame's doing.
  ASSERT_TRUE(IsIconic(gameWindow));
  FakeStart start;
  LoadGame(own_.window(), game_.exePath(), members_, start.system());
  EXPECT_TRUE(start.args.empty());
  EXPECT_FALSE(IsIconic(gameWindow));
  EXPECT_EQ(own_.Take(), Messages{kClose});
  EXPECT_EQ(manager_.Take(), Messages{});
}

TEST_F(GameStart, RunningGameWithOnlyHiddenOrOwnedWindowsStillCloses) {
  // In each of these modes the game has no window FindGameWindow accepts, yet it counts as
  // running, so nothing is started and the launcher still closes.
  for (const wchar_t* mode : {L"--window hidden", L"--window owned", L"--window none"}) {
    FakeGame game;
    const DWORD running = game.Start(mode);
    ASSERT_NE(running, 0u) << mode;
    EXPECT_EQ(FindGameWindow(running), nullptr) << mode;
    FakeStart start;
    LoadGame(own_.window(), game.exePath(), members_, start.system());
    EXPECT_TRUE(start.args.empty()) << mode;
    EXPECT_EQ(own_.Take(), Messages{kClose}) << mode;
  }
}

TEST_F(GameStart, PathsDifferingOnlyInCaseAreOneProcess) {
  const DWORD running = game_.Start();
  ASSERT_NE(running, 0u);
  std::wstring upper = game_.exePath();
  // Upper-cases the whole path; the lookup must still match, as the helper compares paths
  // regardless of case.
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  EXPECT_EQ(GetProcessIdByPath(game_.exePath()), running);
  EXPECT_EQ(GetProcessIdByPath(upper), running);
  // No process runs from that path, which gives 0.
  EXPECT_EQ(GetProcessIdByPath(game_.folder() + L"other.exe"), 0u);
}

TEST_F(GameStart, VisibleUnownedWindowIsTheGamesWindow) {
  const DWORD running = game_.Start();
  const HWND window = FindGameWindow(running);
  ASSERT_NE(window, nullptr);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  EXPECT_EQ(owner, running);
  // Process id 0 never yields a window.
  EXPECT_EQ(FindGameWindow(0), nullptr);
}

TEST(GameWindow, NothingIsRaisedForANullOrGoneWindow) {
  MessageRecorder active(true);
  SetForegroundWindow(active.window());
  ASSERT_EQ(GetActiveWindow(), active.window());
  HWND gone = nullptr;
  {
    // The recorder's window is destroyed at the end of this block, which leaves gone a stale
    // handle.
    MessageRecorder closed;
    gone = closed.window();
  }
  for (const HWND window : {HWND(nullptr), gone}) {
    BringGameWindowToFront(window);
    EXPECT_EQ(GetActiveWindow(), active.window()) << window;
    // The foreground is the whole desktop's: a test program running beside
    // this one may take it, but no other window of ours may.
    const HWND foreground = GetForegroundWindow();
    DWORD owner = 0;
    GetWindowThreadProcessId(foreground, &owner);
    EXPECT_TRUE(foreground == active.window() || owner != GetCurrentProcessId()) << window;
  }
}

// A string token or tcext in the request replaces the command's own, and a non-string token is
// ignored. A request that is no object falls back to the command's token. Text that is not JSON,
// or no token anywhere, starts nothing and sends no message.
TEST_F(GameStart, OpenGameRequestTakesItsOwnTokenAndExtensionData) {
  struct Case {
    const char* request;
    std::wstring commandToken;
    std::vector<std::wstring> args;  // empty: nothing started
  } cases[] = {
      {R"({"funcation_name":"open_game"})", L"cmd", {L"--source=TC --token=cmd"}},
      {R"({"funcation_name":"open_game","token":"page","tcext":"ext"})", L"cmd", {L"--source=TC --token=page --tcext=ext"}},
      {R"({"funcation_name":"open_game","token":"page"})", L"", {L"--source=TC --token=page"}},
      {R"({"funcation_name":"open_game","token":5})", L"cmd", {L"--source=TC --token=cmd"}},
      {R"({"funcation_name":"open_game"})", L"", {}},
      {R"([{"token":"page"}])", L"cmd", {L"--source=TC --token=cmd"}},
      {"not json", L"cmd", {}},
  };
  for (const Case& c : cases) {
    CmdMembers members;
    members.source = L"TC";
    members.token = c.commandToken;
    FakeStart start;
    OnOpenGame(own_.window(), game_.exePath(), members, c.request, start.system());
    EXPECT_EQ(start.args, c.args) << c.request;
    EXPECT_EQ(own_.Take(), c.args.empty() ? Messages{} : Messages{kClose}) << c.request;
  }
}

}  // namespace
