#include "windows/game_loader_wnd.h"

#include "core/launcher_globals.h"
#include "core/launcher_messages.h"
#include "core/logger.h"
#include "core/settings_file.h"
#include "install/download_page.h"
#include "install/kill_and_wait.h"
#include "install/uninstall_registration.h"
#include "page/game_page.h"
#include "windows/custom_msg_box.h"

namespace {

constexpr char kUnit[] = "GameLoaderWnd.cpp";
constexpr int kWebPage = 0;
constexpr WPARAM kDragCaption = 0xF012;  // SC_MOVE | HTCAPTION
constexpr int kMainIcon = 107;

}  // namespace

GameLoaderWnd::GameLoaderWnd(std::wstring cmdJson, GameLoaderOptions options)
    : options_(std::move(options)), m_strCmdJson(std::move(cmdJson)) {}

// The entry point's message loop ends with the window: the quit goes when
// the window ends, so a loop it ends inside (the shell's error box of a game
// start while the window is still being made, which then has no final call)
// ends too; and again with the object, should such a loop have taken it.
GameLoaderWnd::~GameLoaderWnd() { PostQuitMessage(0); }

void GameLoaderWnd::OnFinalMessage(HWND window) {
  LauncherWindow::OnFinalMessage(window);
  delete this;
}

ui::Control* GameLoaderWnd::CreateControl(std::wstring_view className) {
  if (className.size() == 9 && _wcsnicmp(className.data(), L"IeBrowser", 9) == 0) {
    auto* browser = new IeBrowser(GetHWND(), openGameRequests_);
    if (options_.pageAddress) browser->SetPageAddressSource(options_.pageAddress);
    return browser;
  }
  return nullptr;
}

void GameLoaderWnd::InitWindow() {
  if (const HICON icon = LoadIconW(g_hInstance, MAKEINTRESOURCEW(kMainIcon))) {
    ::SendMessageW(GetHWND(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(GetHWND(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
  m_pBrowserEvent = std::make_unique<BrowserEvents>(GetHWND(), options_.openInBrowser);
  m_pIeBrowser = dynamic_cast<IeBrowser*>(FindControl(L"ie"));
  m_pWizardTab = dynamic_cast<ui::TabLayout*>(FindControl(L"wizardTab"));
  m_pProgress = dynamic_cast<ui::Progress*>(FindControl(L"progress"));
  m_pProgTip = dynamic_cast<ui::Label*>(FindControl(L"progTip"));
  m_pDownloadLayout = dynamic_cast<ui::VerticalLayout*>(FindControl(L"vLayoutDownload"));

  start_ = PrepareMainWindow(m_strCmdJson, GetSettingsFilePath());
  if (options_.gameExePath) start_.gameExePath = *options_.gameExePath;
  const std::wstring background = DownloadBackgroundFor(start_.gameCode);
  if (!background.empty() && m_pDownloadLayout) m_pDownloadLayout->SetAttribute(L"bkimage", background);
  if (m_pWizardTab) m_pWizardTab->SelectItem(kWebPage);

  switch (const StartMode mode = ChooseStartMode(start_.members)) {
    case StartMode::kWebPage:
      LoadWeb();
      break;
    case StartMode::kGame:
      LoadGame();
      break;
    default:
      StartWithoutPage(GetHWND(), mode);
      break;
  }
}

void GameLoaderWnd::LoadWeb() {
  LOG_LINE(2, kUnit, "GameLoaderWnd::LoadWeb", L"GameLoaderWnd LoadWeb");
  if (!m_pIeBrowser) return;
  // The first page makes the browser object, which opens the skin's home
  // page before the handler hears of anything.
  m_pIeBrowser->EnsureCreated();
  m_pIeBrowser->SetWebBrowserEventHandler(m_pBrowserEvent.get());
  if (auto browser = m_pIeBrowser->GetWebBrowser2()) browser->put_Silent(VARIANT_TRUE);
  pageUrl_ = MakeGamePageUrl(start_.members, start_.fileParam);
  m_pIeBrowser->Navigate2(pageUrl_);
  m_pIeBrowser->SetVisible(false);
}

void GameLoaderWnd::LoadGame() { ::LoadGame(GetHWND(), start_.gameExePath, start_.members, options_.gameStart); }

void GameLoaderWnd::OnOpenGame(WPARAM cookie) {
  // Only this window's bridge queues requests: a cookie from elsewhere names none.
  if (const auto request = TakeOpenGameRequest(openGameRequests_, cookie))
    ::OnOpenGame(GetHWND(), start_.gameExePath, start_.members, *request, options_.gameStart);
}

void GameLoaderWnd::OnWebLoaded() {
  if (m_pIeBrowser) m_pIeBrowser->SetVisible(true);
  if (start_.members.token == L"1") return;
  if (IsWindow(GetHWND())) ::ShowWindow(GetHWND(), SW_SHOWNORMAL);
  TopMainWnd();
}

void GameLoaderWnd::OnBtnCloseClick() {
  if (!IsWindowAlive() || closeAsked_) return;
  closeAsked_ = true;
  CloseMainWindow(GetHWND(), start_.members);
}

void GameLoaderWnd::OnNavigateError() {
  // Every failing frame reports an error, so further boxes, and the close,
  // can come inside this box's loop: OnBtnCloseClick then does nothing.
  MessageBoxW(GetHWND(), L"网络连接异常", L"提示", MB_OK);
  OnBtnCloseClick();
}

LRESULT GameLoaderWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCLBUTTONDBLCLK) return 0;  // the caption does not maximise
  if (message == WM_TRAY_NOTIFY && lParam == WM_RBUTTONDOWN) {
    const bool exit = options_.trayMenu(GetHWND());
    // The menu's loop may have seen the window go.
    if (!IsWindowAlive()) return 0;
    if (exit) OnBtnCloseClick();
  }
  if (message == WM_TIMER && wParam == TIMER_DOWNLOAD_DOTS) OnDownloadDots();
  if (message == WM_NCDESTROY) PostQuitMessage(0);
  return LauncherWindow::HandleMessage(message, wParam, lParam);
}

LRESULT GameLoaderWnd::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
  handled = false;  // the toolkit's own processing follows every message
  switch (message) {
    case WM_WEB_LOADED:
      OnWebLoaded();
      break;
    case WM_WEB_MIN_WND:
      ::ShowWindow(GetHWND(), SW_MINIMIZE);
      break;
    case WM_WEB_CLOSE_WND:
      OnBtnCloseClick();
      break;
    case WM_WEB_OPEN_GAME:
      OnOpenGame(wParam);
      break;
    case WM_WEB_WND_MOUSEMOVE:
      // The system's drag of the caption-less window; the window may go
      // inside its move loop (the base then ends the dispatch).
      ::SendMessageW(GetHWND(), WM_SYSCOMMAND, kDragCaption, 0);
      break;
    case WM_SHOW_MAIN_WND:
      TopMainWnd();
      break;
    case WM_WEB_NAVIGATE_ERROR:
      OnNavigateError();
      break;
    case WM_DOWNLOAD_PROGRESS:
      OnDownloadProgress(wParam);
      break;
    case WM_DOWNLOAD_DONE:
      OnDownloadDone(wParam != 0);
      break;
    case WM_UNPACK_DONE:
      OnUnpackDone(wParam != 0);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT GameLoaderWnd::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    LOG_LINE(2, kUnit, "GameLoaderWnd::OnSysCommand", L"点击任务栏关闭窗口");
    OnBtnCloseClick();
    return 0;
  }
  if ((wParam & 0xFFF0) == SC_MOVE) {
    // A copy: the window, and its options with it, may go inside the loop.
    const auto moveLoop = options_.moveLoop;
    moveLoop(GetHWND(), wParam, lParam);
    return 0;
  }
  return DefWindowProcW(GetHWND(), message, wParam, lParam);
}

void GameLoaderWnd::OnClick(const ui::Notification& notification) {
  if (!notification.sender) return;
  const std::wstring& name = notification.sender->GetName();
  if (name == L"btnClose")
    OnBtnCloseClick();
  else if (name == L"btnMin")
    ::ShowWindow(GetHWND(), SW_MINIMIZE);
}

void GameLoaderWnd::OnDownloadProgress(WPARAM value) {
  if (!m_pProgress) return;
  const ProgressStep step = DownloadProgressStep(m_pProgress->GetValue(), static_cast<int>(value),
                                                 m_pProgress->GetMinValue(), m_pProgress->GetMaxValue());
  if (step.setValue) {
    m_pProgress->SetValue(static_cast<int>(value));
    m_pProgress->Invalidate();
  }
  if (step.showUnpacking) {
    KillTimer(GetHWND(), TIMER_DOWNLOAD_DOTS);
    if (m_pProgTip) m_pProgTip->SetText(kUnpackingText);
  }
}

void GameLoaderWnd::OnDownloadDots() {
  if (m_pProgTip) m_pProgTip->SetText(DownloadDotsText(downloadDots_));
}

void GameLoaderWnd::OnDownloadDone(bool failed) {
  if (failed) {
    KillTimer(GetHWND(), TIMER_DOWNLOAD_DOTS);
    ShowCustomMsgBox(GetHWND(), kDownloadFailedText);
    return;
  }
  // The files may be replaced only once no game process holds them.
  RunKillAndWait(options_.processes, options_.killPause, g_hKillDoneEvent);
}

void GameLoaderWnd::OnUnpackDone(bool failed) {
  if (failed) {
    ShowCustomMsgBox(GetHWND(), kUnpackFailedText);
    if (IsWindowAlive()) ::PostMessageW(GetHWND(), WM_CLOSE, 1, 0);
    return;
  }
  RegisterUninstall(GameUninstallRegistration(start_.registerDir, start_.members.source));
  start_.gameExePath = options_.gameExePath ? *options_.gameExePath : GetGameExePath(start_.gameCode);
  if (m_pProgTip) m_pProgTip->SetText(kStartingGameText);
  LoadGame();
}
