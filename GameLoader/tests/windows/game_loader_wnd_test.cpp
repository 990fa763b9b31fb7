// The main window in-process: start-up by command text, page events, the
// bridge's requests, the close paths with their notice and the game start
// (through replaced system calls).
#include <gtest/gtest.h>

#include "core/install_registry.h"
#include "core/launcher_globals.h"
#include "core/launcher_messages.h"
#include "page/game_page.h"
#include "modal_steps.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "windows/game_loader_wnd.h"

namespace {

struct GameCalls {
  std::vector<std::wstring> started;  // switches of every start
  std::wstring exePath;               // an existing file unless a test says otherwise
  bool startWorks = true;
};

// The system's move loop as it runs while the player holds the button down:
// it holds the capture and dispatches the thread's messages until Esc, the
// window's end (which takes the capture) or a quit, which it puts back for
// the loop outside. (How long the system's own loop runs with no button down
// differs between Wine versions: one runs it until Esc, another ends it at
// once.) It records each drag it is asked for.
struct HeldDrag {
  std::vector<std::pair<HWND, WPARAM>> asked;  // window, command

  void Run(HWND window, WPARAM command) {
    asked.emplace_back(window, command);
    SetCapture(window);
    MSG msg{};
    while (GetCapture() == window) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      if (got <= 0 || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (GetCapture() == window) ReleaseCapture();
  }
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareUiThread();
    game_.exePath = folder_.File(L"mirn.exe");
    WriteFileBytes(game_.exePath, "MZ");
  }
  void TearDown() override {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    TakeQuitSeen();
  }

  GameLoaderOptions Options() {
    GameLoaderOptions options;
    options.pageAddress = [this] { return page_; };
    options.openInBrowser = [](const std::wstring&) {};
    options.gameExePath = game_.exePath;
    // The shell gives no process handle here: nothing to hand over.
    options.gameStart.start = [this](const std::wstring&, const std::wstring& switches, HANDLE& process) {
      game_.started.push_back(switches);
      process = nullptr;
      return game_.startWorks;
    };
    options.gameStart.handOver = [](HANDLE) { ADD_FAILURE() << "no process to hand over to"; };
    options.moveLoop = [this](HWND window, WPARAM command, LPARAM) { drag_.Run(window, command); };
    return options;
  }

  // Created hidden and centred. (The entry point creates it visible and hides
  // it at once; under Xvfb without a window manager Wine waits two seconds for
  // every such hide, so the tests leave that step to the process scenarios.)
  GameLoaderWnd* Open(const std::wstring& cmdJson) { return Open(cmdJson, Options()); }
  GameLoaderWnd* Open(const std::wstring& cmdJson, GameLoaderOptions options) {
    window_ = new GameLoaderWnd(cmdJson, std::move(options));
    hwnd_ = window_->Create(nullptr, L"MirnholdTest", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
    EXPECT_TRUE(hwnd_);
    window_->CenterWindow();
    return window_;
  }
  bool ClosesSoon() {
    return PumpUntil([this] { return !IsWindow(hwnd_); }, 3000);
  }
  void Page(const std::wstring& text) { ASSERT_EQ(S_OK, CallBridgeText(*window_->Browser(), text)); }

  TempFolder folder_;
  MessageRecorder client_;   // the desktop client's window
  MessageRecorder manager_;  // the game manager's window
  GameCalls game_;
  HeldDrag drag_;
  std::wstring page_ = GamePageOrigin() + L"/client/index/mirn?fileparam=";
  GameLoaderWnd* window_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(MainWindowTest, WebModeLoadsThePageHiddenAndShowsItWhenLoaded) {
  Open(L"{\"source\":\"TC\",\"token\":\"a&b#c d\"}");
  EXPECT_EQ(window_->PageUrl().rfind(GamePageOrigin() + L"/client/index/mirn?fileparam=", 0), 0u);
  EXPECT_NE(window_->PageUrl().find(L"&token=a%26b%23c%20d&source=TC"), std::wstring::npos) << window_->PageUrl();
  ASSERT_TRUE(window_->Browser());
  EXPECT_TRUE(window_->Browser()->IsCreated());
  EXPECT_FALSE(window_->Browser()->IsVisible());
  EXPECT_FALSE(IsWindowVisible(hwnd_));
  PumpFor(100);
  EXPECT_FALSE(IsWindowVisible(hwnd_));  // Wine's own navigation events post nothing
  FireDocumentComplete(*window_->Browser());
  PumpFor(50);
  EXPECT_TRUE(window_->Browser()->IsVisible());
  EXPECT_TRUE(IsWindowVisible(hwnd_));
  EXPECT_TRUE(game_.started.empty());
  // The browser was made before the page, so the page's script errors are not shown.
  const auto browser = window_->Browser()->GetWebBrowser2();
  ASSERT_TRUE(browser);
  VARIANT_BOOL silent = VARIANT_FALSE;
  ASSERT_EQ(browser->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_TRUE);
}

TEST_F(MainWindowTest, TokenOneInWebModeStaysHiddenAfterLoading) {
  Open(L"{\"token\":\"1\"}");
  for (int i = 0; i < 3; ++i) FireDocumentComplete(*window_->Browser());
  PumpFor(50);
  EXPECT_TRUE(window_->Browser()->IsVisible());
  EXPECT_FALSE(IsWindowVisible(hwnd_));
}

TEST_F(MainWindowTest, TokenLoginStartsTheGameWithoutAPageAndCloses) {
  Open(L"{\"tokenLogin\":\"1\",\"token\":\"tok en\",\"source\":\"\",\"gameMgrId\":\"77\",\"winid\":\"55\"}");
  EXPECT_TRUE(window_->PageUrl().empty());
  ASSERT_TRUE(window_->Browser());
  EXPECT_FALSE(window_->Browser()->IsCreated());  // no page, so no browser object
  ASSERT_EQ(game_.started.size(), 1u);
  EXPECT_EQ(game_.started[0], L"--source= --tokenLogin=1 --token=tok%20en --winid=77");
  EXPECT_TRUE(ClosesSoon());
  EXPECT_TRUE(TakeQuitSeen());  // the window's end ends the loop
}

TEST_F(MainWindowTest, TokenLoginWithoutTokenClosesWithoutStarting) {
  Open(L"{\"tokenLogin\":\"1\"}");
  EXPECT_TRUE(window_->PageUrl().empty());
  EXPECT_TRUE(ClosesSoon());
  EXPECT_TRUE(game_.started.empty());
}

TEST_F(MainWindowTest, GameStartFailuresTellTheGameManager) {
  // Missing game client.
  game_.exePath = folder_.File(L"missing\\mirn.exe");
  Open(L"{\"tokenLogin\":\"1\",\"token\":\"t\",\"gameMgrId\":\"" + manager_.DecimalHandle() + L"\"}");
  EXPECT_TRUE(ClosesSoon());
  EXPECT_EQ(manager_.Numbers(), std::vector<UINT>{WM_GAME_START_FAILED});
  EXPECT_TRUE(game_.started.empty());

  // A start the shell refuses.
  manager_.Clear();
  game_.exePath = folder_.File(L"mirn.exe");
  game_.startWorks = false;
  Open(L"{\"tokenLogin\":\"1\",\"token\":\"t\",\"gameMgrId\":\"" + manager_.DecimalHandle() + L"\"}");
  EXPECT_TRUE(ClosesSoon());
  EXPECT_EQ(game_.started.size(), 1u);
  EXPECT_EQ(manager_.Numbers(), std::vector<UINT>{WM_GAME_START_FAILED});
}

// A token login whose start fails in the shell: its error box shows while the
// window is still being made. A close dispatched by that box ends the window,
// and with it the program: the box ends on the window's quit (it is not
// dismissed here), the quit reaches the caller's loop, and Create answers
// null with the object still the caller's.
TEST_F(MainWindowTest, ClosedInsideTheShellsBoxWhileBeingMadeTheWindowEndsTheProgram) {
  GameLoaderOptions options = Options();
  bool boxEnded = false;
  options.gameStart.start = [&](const std::wstring&, const std::wstring&, HANDLE& process) {
    process = nullptr;
    PostMessageW(window_->GetHWND(), WM_CLOSE, 0, 0);
    MessageBoxW(nullptr, L"Windows cannot find the file.", L"p%PATH%", MB_OK);
    boxEnded = true;
    return false;
  };
  // A box the quit did not end is closed after a while: the test fails rather than hangs.
  bool boxClosedByTest = false;
  ModalSteps::When([] { return !ThreadWindows(L"#32770").empty(); }, [&] {
    ModalSteps::After(5000, [&] {
      for (const HWND box : ThreadWindows(L"#32770")) {
        boxClosedByTest = true;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
    });
  });
  window_ = new GameLoaderWnd(L"{\"tokenLogin\":\"1\",\"token\":\"t\"}", std::move(options));
  const HWND made = window_->Create(nullptr, L"MirnholdTest", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
  ModalSteps::CancelAll();
  EXPECT_TRUE(boxEnded);
  EXPECT_FALSE(boxClosedByTest);
  EXPECT_EQ(made, nullptr);
  MSG quit{};
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  delete window_;  // no final call came: the object is ours
  window_ = nullptr;
  PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the object's own quit
}

TEST_F(MainWindowTest, TypeModeOneTellsTheGameManagerOnlyWithItsId) {
  Open(L"{\"typeMode\":\"1\",\"gameMgrId\":\"" + manager_.DecimalHandle() + L"\"}");
  PumpFor(30);
  EXPECT_EQ(manager_.Numbers(), std::vector<UINT>{WM_GAME_TYPEMODE_START});
  DestroyWindow(hwnd_);
  manager_.Clear();
  Open(L"{\"typeMode\":\"1\"}");
  PumpFor(30);
  Open(L"{\"typeMode\":\"2\",\"gameMgrId\":\"" + manager_.DecimalHandle() + L"\"}");
  PumpFor(30);
  EXPECT_TRUE(manager_.messages().empty());
}

TEST_F(MainWindowTest, InstalledIsReadAsADecimalNumber) {
  const struct {
    const wchar_t* cmd;
    int installed;
  } cases[] = {
      {L"{\"installed\":\"1\"}", 1},
      {L"{\"installed\":\"01\"}", 1},
      {L"{\"installed\":\"x1\"}", 0},
      {L"{\"installed\":1}", 0},
  };
  for (const auto& c : cases) {
    Open(c.cmd);
    EXPECT_EQ(window_->Members().installed, c.installed) << c.cmd;
    DestroyWindow(hwnd_);
  }
}

class CloseNoticeTest : public MainWindowTest,
                        public ::testing::WithParamInterface<std::tuple<const char*, const wchar_t*>> {
 protected:
  void Trigger(const std::string& how) {
    if (how == "taskbar") {
      SendMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (how == "page") {
      Page(L"{\"funcation_name\":\"close_wnd\"}");
    } else if (how == "navigate error") {
      VARIANT status;
      status.vt = VT_I4;
      status.lVal = static_cast<LONG>(0x800C0005);
      FireNavigateError(*window_->Browser(), status);
    } else if (how == "close button") {
      window_->Notify({L"click", window_->FindControl(L"btnClose")});
    }
  }
};

TEST_P(CloseNoticeTest, EveryCloseSendsTheNoticeOnlyForSourceTC) {
  const auto [how, source] = GetParam();
  DialogDismisser dialogs;
  Open(std::wstring(L"{\"source\":\"") + source + L"\",\"winid\":\"" + client_.DecimalHandle() + L"\"}");
  Trigger(how);
  EXPECT_TRUE(ClosesSoon()) << how;
  const bool tc = std::wstring(source) == L"TC";
  ASSERT_EQ(client_.messages().size(), tc ? 1u : 0u) << how;
  if (tc) {
    const RecordedMessage& notice = client_.messages()[0];
    EXPECT_EQ(notice.message, static_cast<UINT>(WM_COPYDATA));
    EXPECT_EQ(notice.wParam, 0u);
    EXPECT_EQ(notice.copyDataId, 1u);
    EXPECT_EQ(notice.copyDataSize, 528u);
    EXPECT_EQ(notice.copyDataFirstInt, 1);
  }
  if (std::string(how) == "navigate error") {
    const auto seen = dialogs.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, L"提示");
    EXPECT_EQ(seen[0].second, L"网络连接异常");
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, CloseNoticeTest,
                         ::testing::Combine(::testing::Values("taskbar", "page", "navigate error", "close button"),
                                            ::testing::Values(L"TC", L"tc")));

TEST_F(MainWindowTest, PageRequestsMinimiseAndDrag) {
  Open(L"{\"source\":\"x\"}");
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  Page(L"{\"funcation_name\":\"min_wnd\"}");
  PumpFor(50);
  EXPECT_TRUE(IsIconic(hwnd_));
  ShowWindow(hwnd_, SW_RESTORE);

  // The drag is the system's move loop for the caption (SC_MOVE | HTCAPTION),
  // which holds the capture until the player lets go.
  bool capturedInLoop = false;
  ModalSteps::When([&] { return GetCapture() == hwnd_; }, [&] {
    capturedInLoop = true;
    PostMessageW(hwnd_, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  Page(L"{\"funcation_name\":\"wnd_mousemove\"}");
  PumpUntil([&] { return !drag_.asked.empty() && GetCapture() == nullptr; }, 7000);
  ModalSteps::CancelAll();
  EXPECT_EQ(drag_.asked, (std::vector<std::pair<HWND, WPARAM>>{{hwnd_, SC_MOVE | HTCAPTION}}));
  EXPECT_TRUE(capturedInLoop);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(IsWindow(hwnd_));
}

// The start and end of a system move loop, as a thread hook sees them sent.
std::vector<UINT> gMoveLoopMessages;
LRESULT CALLBACK RecordMoveLoop(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && (sent->message == WM_ENTERSIZEMOVE || sent->message == WM_EXITSIZEMOVE))
    gMoveLoopMessages.push_back(sent->message);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Without a replacement the drag is the system's move loop: it starts and ends
// (here on Esc, which every version of the loop takes).
TEST_F(MainWindowTest, TheDragRunsTheSystemsMoveLoop) {
  GameLoaderOptions options = Options();
  options.moveLoop = GameLoaderOptions{}.moveLoop;
  Open(L"{\"source\":\"x\"}", std::move(options));
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  gMoveLoopMessages.clear();
  const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordMoveLoop, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  Page(L"{\"funcation_name\":\"wnd_mousemove\"}");  // the request is queued,
  PostMessageW(hwnd_, WM_KEYDOWN, VK_ESCAPE, 0);       // and the Esc after it
  PumpUntil([] { return gMoveLoopMessages.size() == 2; }, 7000);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(gMoveLoopMessages, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(IsWindow(hwnd_));
}

TEST_F(MainWindowTest, OpenGameFromThePageUsesItsOwnTokenOrTheCommandsOne) {
  Open(L"{\"source\":\"TC\",\"token\":\"cmd\",\"tcext\":\"e1\"}");
  Page(L"{\"funcation_name\":\"open_game\"}");
  EXPECT_TRUE(ClosesSoon());
  ASSERT_EQ(game_.started.size(), 1u);
  EXPECT_EQ(game_.started[0], L"--source=TC --token=cmd --tcext=e1");

  Open(L"{\"source\":\"TC\",\"token\":\"cmd\"}");
  Page(L"{\"funcation_name\":\"open_game\",\"token\":\"page\\\"tok\",\"tcext\":7}");
  EXPECT_TRUE(ClosesSoon());
  ASSERT_EQ(game_.started.size(), 2u);
  EXPECT_EQ(game_.started[1], L"--source=TC --token=page%22tok");
}

TEST_F(MainWindowTest, OpenGameWithoutAnyTokenStartsNothingAndStays) {
  Open(L"{\"source\":\"TC\"}");
  Page(L"{\"funcation_name\":\"open_game\"}");
  PumpFor(100);
  EXPECT_TRUE(IsWindow(hwnd_));
  EXPECT_TRUE(game_.started.empty());
}

TEST_F(MainWindowTest, AForeignOpenGameMessageStartsNothing) {
  Open(L"{\"source\":\"TC\",\"token\":\"t\"}");
  for (WPARAM garbage : {WPARAM(0), WPARAM(1), WPARAM(3), WPARAM(0xDEADBEEF), ~WPARAM(0)})
    PostMessageW(hwnd_, WM_WEB_OPEN_GAME, garbage, 0);
  PumpFor(100);
  EXPECT_TRUE(IsWindow(hwnd_));
  EXPECT_TRUE(game_.started.empty());
}

TEST_F(MainWindowTest, TheMinimiseButtonMinimisesAndKeepsTheWindow) {
  Open(L"{}");
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  window_->Notify({L"click", window_->FindControl(L"btnMin")});
  PumpFor(30);
  EXPECT_TRUE(IsIconic(hwnd_));
  EXPECT_TRUE(IsWindow(hwnd_));
}

TEST_F(MainWindowTest, CaptionDoubleClickDoesNotMaximise) {
  Open(L"{}");
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SendMessageW(hwnd_, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  PumpFor(30);
  EXPECT_FALSE(IsZoomed(hwnd_));
}

TEST_F(MainWindowTest, ASecondStartRaisesButDoesNotShowAHiddenWindow) {
  Open(L"{}");
  PostMessageW(hwnd_, WM_SHOW_MAIN_WND, 0, 0);
  PumpFor(50);
  EXPECT_TRUE(IsWindow(hwnd_));
  EXPECT_FALSE(IsWindowVisible(hwnd_));
}

TEST_F(MainWindowTest, SkinControlsAndIcon) {
  Open(L"not json");
  EXPECT_TRUE(window_->Browser());
  EXPECT_TRUE(window_->FindControl(L"progress"));
  EXPECT_TRUE(window_->FindControl(L"progTip"));
  EXPECT_TRUE(SendMessageW(hwnd_, WM_GETICON, ICON_BIG, 0));
  RECT rect{};
  GetWindowRect(hwnd_, &rect);
  EXPECT_EQ(rect.right - rect.left, 960);
  EXPECT_EQ(rect.bottom - rect.top, 620);
  // Not JSON: the page still loads, with no player values.
  EXPECT_EQ(window_->PageUrl().find(L"&token="), std::wstring::npos);
}

}  // namespace

namespace {

// The download page's messages (nothing in the launcher sends them; an
// installer would).
class DownloadPageTest : public MainWindowTest {
 protected:
  ui::Progress* Bar() { return dynamic_cast<ui::Progress*>(window_->FindControl(L"progress")); }
  std::wstring Tip() { return window_->FindControl(L"progTip")->GetText(); }
  void Post(UINT message, WPARAM wParam) {
    PostMessageW(hwnd_, message, wParam, 0);
    PumpFor(30);
  }
};

TEST_F(DownloadPageTest, ProgressShowsUnpackingAfterTheBarStoodAtTheTop) {
  Open(L"{}");
  ASSERT_TRUE(Bar());
  const std::wstring downloading = Tip();
  Post(WM_DOWNLOAD_PROGRESS, 50);
  EXPECT_EQ(Bar()->GetValue(), 50);
  Post(WM_DOWNLOAD_PROGRESS, 100);
  EXPECT_EQ(Bar()->GetValue(), 100);
  EXPECT_EQ(Tip(), downloading);
  Post(WM_DOWNLOAD_PROGRESS, 150);  // out of range: the bar stays, the status moves on
  EXPECT_EQ(Bar()->GetValue(), 100);
  EXPECT_EQ(Tip(), L"正在释放文件");
  Post(WM_DOWNLOAD_PROGRESS, static_cast<WPARAM>(-5));
  EXPECT_EQ(Bar()->GetValue(), 100);
}

TEST_F(DownloadPageTest, DotsTimerCyclesTheStatus) {
  Open(L"{}");
  std::vector<std::wstring> tips;
  for (int i = 0; i < 4; ++i) {
    Post(WM_TIMER, TIMER_DOWNLOAD_DOTS);
    tips.push_back(Tip());
  }
  EXPECT_EQ(tips, (std::vector<std::wstring>{L"正在下载游戏文件，请耐心等待.", L"正在下载游戏文件，请耐心等待..",
                                             L"正在下载游戏文件，请耐心等待...", L"正在下载游戏文件，请耐心等待."}));
}

TEST_F(DownloadPageTest, FailuresShowTheBoxWhoseButtonsCloseTheWindow) {
  for (const UINT message : {WM_UNPACK_DONE, WM_DOWNLOAD_DONE}) {
    Open(L"{}");
    bool boxShown = false;
    ModalSteps::When([] { return !ThreadWindows(L"CustomMsgBoxClass").empty(); }, [&] {
      const HWND box = ThreadWindows(L"CustomMsgBoxClass").front();
      boxShown = GetWindow(box, GW_OWNER) == hwnd_;
      SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(220, 224));
      SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(220, 224));  // "确定"
      SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(220, 224));
    });
    PostMessageW(hwnd_, message, 1, 0);
    EXPECT_TRUE(ClosesSoon()) << message;
    EXPECT_TRUE(boxShown) << message;
    ModalSteps::CancelAll();
  }
}

TEST_F(DownloadPageTest, AFailedDownloadStopsTheDotsTimer) {
  Open(L"{}");
  ASSERT_TRUE(SetTimer(hwnd_, TIMER_DOWNLOAD_DOTS, 50, nullptr));  // as the downloader would
  std::optional<bool> timerLeft;
  ModalSteps::When([] { return !ThreadWindows(L"CustomMsgBoxClass").empty(); }, [&] {
    timerLeft = KillTimer(hwnd_, TIMER_DOWNLOAD_DOTS);  // fails for a timer that is gone
    PostMessageW(ThreadWindows(L"CustomMsgBoxClass").front(), WM_CLOSE, 0, 0);
  });
  PostMessageW(hwnd_, WM_DOWNLOAD_DONE, 1, 0);
  EXPECT_TRUE(PumpUntil([&] { return timerLeft && ThreadWindows(L"CustomMsgBoxClass").empty(); }, 5000));
  EXPECT_EQ(timerLeft, false);
}

TEST_F(DownloadPageTest, ASuccessfulUnpackRegistersTheGameAndStartsIt) {
  const wchar_t* uninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\mirn";
  RegDeleteTreeW(HKEY_CURRENT_USER, uninstallKey);
  GameLoaderOptions options = Options();
  std::wstring tipAtStart;
  options.gameStart.start = [&, start = options.gameStart.start](const std::wstring& exe, const std::wstring& args,
                                                                  HANDLE& process) {
    tipAtStart = Tip();
    return start(exe, args, process);
  };
  Open(L"{\"source\":\"TC\",\"token\":\"t\",\"instGamePath\":\"D:\\\\Games\"}", std::move(options));
  PostMessageW(hwnd_, WM_UNPACK_DONE, 0, 0);
  EXPECT_TRUE(ClosesSoon());
  EXPECT_EQ(tipAtStart, L"正在启动游戏");
  EXPECT_EQ(game_.started, std::vector<std::wstring>{L"--source=TC --token=t --instGamePath=D:\\Games"});
  // The new Uninstall entry names the game's folder.
  EXPECT_EQ(GetInstallDir(L"mirn"), L"D:\\Games\\mirn\\");
  RegDeleteTreeW(HKEY_CURRENT_USER, uninstallKey);
}

TEST_F(DownloadPageTest, DownloadDoneWaitsForTheGameProcessesToEnd) {
  GameLoaderOptions options = Options();
  int kills = 0;
  int pauses = 0;
  options.processes.processIdByName = [&](const std::wstring&) { return kills < 2 ? 4242 : -1; };
  options.processes.kill = [&](int) { return ++kills > 0; };
  options.processes.startHidden = [](const std::wstring&, const std::wstring&) { return true; };
  options.killPause = [&](DWORD ms) {
    EXPECT_EQ(ms, 1000u);
    ++pauses;
  };
  g_hKillDoneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  window_ = new GameLoaderWnd(L"{}", options);
  hwnd_ = window_->Create(nullptr, L"MirnholdTest", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
  SendMessageW(hwnd_, WM_DOWNLOAD_DONE, 0, 0);  // returns once the worker has ended
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(WaitForSingleObject(g_hKillDoneEvent, 0), WAIT_OBJECT_0);
  CloseHandle(g_hKillDoneEvent);
  g_hKillDoneEvent = nullptr;
}

TEST_F(DownloadPageTest, TrayMenuExitClosesAndCancelStays) {
  for (const bool chooseExit : {false, true}) {
    GameLoaderOptions options = Options();
    int menus = 0;
    options.trayMenu = [&](HWND) {
      ++menus;
      return chooseExit;
    };
    window_ = new GameLoaderWnd(L"{\"source\":\"TC\",\"winid\":\"" + client_.DecimalHandle() + L"\"}", options);
    hwnd_ = window_->Create(nullptr, L"MirnholdTest", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
    PostMessageW(hwnd_, WM_TRAY_NOTIFY, 0, WM_LBUTTONDOWN);  // only the right button opens it
    PostMessageW(hwnd_, WM_TRAY_NOTIFY, 0, WM_RBUTTONDOWN);
    PumpFor(50);
    EXPECT_EQ(menus, 1);
    if (chooseExit) {
      EXPECT_TRUE(ClosesSoon());
      EXPECT_EQ(client_.Numbers(), std::vector<UINT>{WM_COPYDATA});
    } else {
      EXPECT_TRUE(IsWindow(hwnd_));
      DestroyWindow(hwnd_);
    }
  }
}

}  // namespace

namespace {

// The loops the window runs inside one of its own messages, in each of which
// it can be closed: the close then has to wait until the handler is back.
// (The test build's operator delete makes a window object used after it went
// a crash.)
enum class Loop { kNavigateErrorBox, kUnpackFailureBox, kDownloadFailureBox, kTrayMenu, kCaptionDrag };

const struct {
  Loop loop;
  const char* name;
} kLoops[] = {
    {Loop::kNavigateErrorBox, "navigation error box"},
    {Loop::kUnpackFailureBox, "unpack failure box"},
    {Loop::kDownloadFailureBox, "download failure box"},
    {Loop::kTrayMenu, "tray menu"},
    {Loop::kCaptionDrag, "caption drag"},
};

std::vector<HWND> MessageBoxes() { return ThreadWindows(L"#32770"); }

class NestedLoopTest : public MainWindowTest {
 protected:
  void OpenForTheClient() {
    GameLoaderOptions options = Options();
    options.trayMenu = [this, menu = options.trayMenu](HWND window) {
      const bool exit = menu(window);
      ++loopsEnded_;
      return exit;
    };
    options.moveLoop = [this, drag = options.moveLoop](HWND window, WPARAM command, LPARAM point) {
      drag(window, command, point);
      ++loopsEnded_;
    };
    Open(L"{\"source\":\"TC\",\"winid\":\"" + client_.DecimalHandle() + L"\"}", std::move(options));
    client_.Clear();
  }
  void NavigateError() {
    VARIANT status;
    status.vt = VT_I4;
    status.lVal = static_cast<LONG>(0x800C0005);
    FireNavigateError(*window_->Browser(), status);
  }
  void Start(Loop loop) {
    switch (loop) {
      case Loop::kNavigateErrorBox: NavigateError(); break;
      case Loop::kUnpackFailureBox: PostMessageW(hwnd_, WM_UNPACK_DONE, 1, 0); break;
      case Loop::kDownloadFailureBox: PostMessageW(hwnd_, WM_DOWNLOAD_DONE, 1, 0); break;
      case Loop::kTrayMenu: PostMessageW(hwnd_, WM_TRAY_NOTIFY, 0, WM_RBUTTONDOWN); break;
      case Loop::kCaptionDrag:
        ShowWindow(hwnd_, SW_SHOWNORMAL);  // only a shown window is dragged
        Page(L"{\"funcation_name\":\"wnd_mousemove\"}");
        break;
    }
  }
  bool Runs(Loop loop) {
    switch (loop) {
      case Loop::kNavigateErrorBox: return !MessageBoxes().empty();
      case Loop::kUnpackFailureBox:
      case Loop::kDownloadFailureBox: return !ThreadWindows(L"CustomMsgBoxClass").empty();
      case Loop::kTrayMenu: return !ThreadWindows(L"#32768").empty();
      case Loop::kCaptionDrag: return GetCapture() == hwnd_;
    }
    return false;
  }
  // Ends the menu and the drag as the player would (a click elsewhere, Esc);
  // the boxes go with their owner or end on a quit.
  void EndByHand(Loop loop) {
    if (loop == Loop::kTrayMenu) EndMenu();
    if (loop == Loop::kCaptionDrag) PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
  }
  bool Gone() {
    return PumpUntil([this] { return !IsWindow(hwnd_); }, 10000);
  }
  // Starts `loop` and runs `step` inside it; true once the step ran. A menu
  // or a drag can end at once when another program's window takes the
  // activation (the test programs share one display), maybe before the
  // step's turn came: then the loop is started again.
  bool RunInside(Loop loop, std::function<void()> step) {
    bool ran = false;
    for (int attempt = 0; attempt < 3 && !ran; ++attempt) {
      const int ended = loopsEnded_;
      ModalSteps::When([this, loop] { return Runs(loop); }, [&ran, step] {
        ran = true;
        step();
      });
      Start(loop);
      PumpUntil([&] { return ran || loopsEnded_ != ended; }, 10000);
      if (!ran) ModalSteps::CancelAll();
    }
    return ran;
  }

  int loopsEnded_ = 0;  // menus and drags that returned
};

// The message boxes this thread made, in the order it made them: which box is
// on top can change while another program's window comes and goes.
std::vector<HWND> gBoxesMade;
LRESULT CALLBACK RecordBoxMade(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    wchar_t name[16] = {};
    GetClassNameW(reinterpret_cast<HWND>(wParam), name, 16);
    if (lstrcmpW(name, L"#32770") == 0) gBoxesMade.push_back(reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(NestedLoopTest, ClosedInsideEachLoopTheWindowSendsOneNoticeAndEndsTheOuterLoop) {
  for (const auto& c : kLoops) {
    OpenForTheClient();
    EXPECT_TRUE(RunInside(c.loop, [&] {
      PostMessageW(hwnd_, WM_WEB_CLOSE_WND, 0, 0);  // the page closes the window meanwhile
      ModalSteps::When([&] { return !IsWindow(hwnd_); }, [&] { EndByHand(c.loop); });
    })) << c.name;
    EXPECT_TRUE(Gone()) << c.name;
    EXPECT_EQ(client_.Numbers(), std::vector<UINT>{WM_COPYDATA}) << c.name;
    // The window's end still reaches the outer loop: no nested loop took its quit.
    EXPECT_TRUE(TakeQuitSeen()) << c.name;
    ModalSteps::CancelAll();
  }
}

TEST_F(NestedLoopTest, TwoNavigationErrorsInARowSendOneCloseNotice) {
  // Every failing frame reports an error: the second box opens inside the
  // first one's loop. Dismissing the inner box closes the window inside the
  // outer box's loop; dismissing the outer box first ends both boxes.
  const HHOOK hook = SetWindowsHookExW(WH_CBT, RecordBoxMade, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  for (const bool innerFirst : {true, false}) {
    OpenForTheClient();
    gBoxesMade.clear();
    ModalSteps::When([] { return MessageBoxes().size() == 2 && gBoxesMade.size() == 2; }, [innerFirst] {
      const HWND outer = gBoxesMade[0], inner = gBoxesMade[1];
      if (!innerFirst) PostMessageW(outer, WM_COMMAND, IDOK, 0);
      PostMessageW(inner, WM_COMMAND, IDOK, 0);
    });
    NavigateError();
    NavigateError();
    EXPECT_TRUE(Gone()) << innerFirst;
    EXPECT_EQ(client_.Numbers(), std::vector<UINT>{WM_COPYDATA}) << innerFirst;
    EXPECT_TRUE(TakeQuitSeen()) << innerFirst;
    ModalSteps::CancelAll();
  }
  UnhookWindowsHookEx(hook);
}

TEST_F(NestedLoopTest, AQuitInsideEachLoopLeavesAWindowThatClosesOnce) {
  const struct {
    Loop loop;
    bool staysOpen;  // after its loop ended: the handler closes it otherwise
    size_t notices;
  } cases[] = {
      {Loop::kNavigateErrorBox, false, 1},
      {Loop::kUnpackFailureBox, false, 0},  // WM_CLOSE (1) without the notice
      {Loop::kDownloadFailureBox, true, 1},
      {Loop::kTrayMenu, true, 1},
      {Loop::kCaptionDrag, true, 1},
  };
  for (const auto& c : cases) {
    OpenForTheClient();
    ModalSteps::When([&] { return Runs(c.loop); }, [&] {
      PostQuitMessage(3);
      EndByHand(c.loop);
    });
    Start(c.loop);
    EXPECT_TRUE(PumpUntil([&] { return !Runs(c.loop); }, 5000)) << static_cast<int>(c.loop);
    PumpFor(100);
    EXPECT_EQ(IsWindow(hwnd_) != FALSE, c.staysOpen) << static_cast<int>(c.loop);
    if (IsWindow(hwnd_)) Page(L"{\"funcation_name\":\"close_wnd\"}");
    EXPECT_TRUE(Gone()) << static_cast<int>(c.loop);
    EXPECT_EQ(client_.messages().size(), c.notices) << static_cast<int>(c.loop);
    TakeQuitSeen();
    ModalSteps::CancelAll();
  }
}

TEST_F(NestedLoopTest, TheTrayMenuOffersExitWhichClosesTheWindow) {
  OpenForTheClient();
  std::vector<std::pair<UINT, std::wstring>> items;
  EXPECT_TRUE(RunInside(Loop::kTrayMenu, [&] {
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(ThreadWindows(L"#32768").front(), MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[32] = {};
      GetMenuStringW(menu, i, text, 32, MF_BYPOSITION);
      items.emplace_back(GetMenuItemID(menu, i), text);
    }
    // The player picks the item with the keyboard.
    PostMessageW(hwnd_, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(hwnd_, WM_KEYDOWN, VK_RETURN, 0);
  }));
  EXPECT_TRUE(Gone());
  EXPECT_EQ(items, (std::vector<std::pair<UINT, std::wstring>>{{16, L"退出"}}));
  EXPECT_EQ(client_.Numbers(), std::vector<UINT>{WM_COPYDATA});
  ModalSteps::CancelAll();
}

}  // namespace
