#include "windows/game_loader_wnd.h"

#include <wininet.h>

#include <json/json.h>

#include <future>
#include <sstream>

#include "core/cmd_param.h"
#include "core/code_page.h"
#include "core/exit_notice.h"
#include "core/game_identity.h"
#include "core/install_registry.h"
#include "core/known_folders.h"
#include "core/launcher_globals.h"
#include "core/launcher_messages.h"
#include "core/log_redact.h"
#include "core/logger.h"
#include "core/settings_file.h"
#include "page/page_address.h"
#include "windows/game_switches.h"
#include "windows/custom_msg_box.h"
#include "windows/install_handlers.h"

namespace {

constexpr char kUnit[] = "GameLoaderWnd.cpp";
constexpr int kWebPage = 0;
constexpr WPARAM kDragCaption = 0xF012;  // SC_MOVE | HTCAPTION

// Download-page backgrounds of the games that have one.
struct DownloadBackground {
  const wchar_t* gameCode;
  const wchar_t* image;
};
constexpr DownloadBackground kDownloadBackgrounds[] = {
    {L"pov", L"pov_download_bk.jpg"},
    {L"derk", L"derk_download_bk.jpg"},
    {L"lusp", L"lusp_download_bk.jpg"},
};

HWND WindowFromDecimal(const std::wstring& text) {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi(text.c_str())));
}

}  // namespace

GameLoaderWnd::GameLoaderWnd(std::wstring cmdJson, GameLoaderOptions options)
    : options_(std::move(options)), m_strCmdJson(std::move(cmdJson)), openGameRequests_() {}

GameLoaderWnd::~GameLoaderWnd() { PostQuitMessage(0); }

void GameLoaderWnd::OnFinalMessage(HWND window) {
  LauncherWindow::OnFinalMessage(window);
  delete this;
}

ui::Control* GameLoaderWnd::CreateControl(std::wstring_view className) {
  if (_wcsnicmp(className.data(), L"IeBrowser", 9) == 0 && className.size() == 9) {
    auto* browser = new IeBrowser(GetHWND(), openGameRequests_, options_.pageOrigin);
    if (options_.pageAddress) browser->SetPageAddressSource(options_.pageAddress);
    return browser;
  }
  return nullptr;
}

void GameLoaderWnd::InitWindow() {
  constexpr char kFunction[] = "GameLoaderWnd::InitWindow";
  if (const HICON icon = LoadIconW(g_hInstance, MAKEINTRESOURCEW(107))) {
    ::SendMessageW(GetHWND(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(GetHWND(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
  m_pBrowserEvent = std::make_unique<BrowserEvents>(GetHWND(), options_.openExternal);
  m_pIeBrowser = dynamic_cast<IeBrowser*>(FindControl(L"ie"));
  m_pWizardTab = dynamic_cast<ui::TabLayout*>(FindControl(L"wizardTab"));
  m_pProgress = dynamic_cast<ui::Progress*>(FindControl(L"progress"));
  m_pProgTip = dynamic_cast<ui::Label*>(FindControl(L"progTip"));
  m_pDownloadLayout = dynamic_cast<ui::VerticalLayout*>(FindControl(L"vLayoutDownload"));

  m_strGameCode = GameCode();
  for (const DownloadBackground& row : kDownloadBackgrounds) {
    if (m_strGameCode == row.gameCode && m_pDownloadLayout) m_pDownloadLayout->SetAttribute(L"bkimage", row.image);
  }
  m_strProgramFilesX86Dir = GetProgramFilesX86Dir();
  GetGameExePath();
  ParseCmdJson();
  m_strRegisterDir = (members_.instGamePath.empty() ? m_strProgramFilesX86Dir : members_.instGamePath) + L"\\" +
                     m_strGameCode;
  if (members_.typeMode == L"1" && !members_.gameMgrId.empty()) PostToGameManager(WM_GAME_TYPEMODE_START);
  SaveLoginSource(GetSettingsFilePath(), members_.source);
  LOG_LINE(2, kUnit, kFunction, L"m_nGameInstalled is " << members_.installed);
  if (members_.installed == 1) {
    DWORD suppress = 3;  // INTERNET_SUPPRESS_COOKIE_PERSIST: no persistent cookies in this process
    InternetSetOptionW(nullptr, INTERNET_OPTION_SUPPRESS_BEHAVIOR, &suppress, sizeof(suppress));
  }
  m_strFileParam = GetBagFileParam(m_strGameCode);
  LOG_LINE(2, kUnit, kFunction, L"GetBagFileParam fileparam=" << m_strFileParam);
  if (m_pWizardTab) m_pWizardTab->SelectItem(kWebPage);
  if (members_.tokenLogin == L"1") {
    if (members_.token.empty()) {
      // Nothing to start and no page to show: a hidden launcher would only
      // hold the single-instance mutex and block every later start.
      LOG_LINE(2, kUnit, kFunction, L"tokenLogin without token, closing");
      CloseSelf();
      return;
    }
    LoadGame();
  } else {
    LoadWeb();
  }
}

bool GameLoaderWnd::ParseCmdJson() { return ::ParseCmdJson(m_strCmdJson, GetSettingsFilePath(), members_); }

void GameLoaderWnd::LoadWeb() {
  constexpr char kFunction[] = "GameLoaderWnd::LoadWeb";
  LOG_LINE(2, kUnit, kFunction, L"GameLoaderWnd LoadWeb");
  if (!m_pIeBrowser) return;
  m_pIeBrowser->SetWebBrowserEventHandler(m_pBrowserEvent.get());
  if (auto browser = m_pIeBrowser->GetWebBrowser2()) browser->put_Silent(VARIANT_TRUE);
  pageUrl_ = MakeGamePageUrl(members_, m_strFileParam);
  m_pIeBrowser->Navigate2(pageUrl_);
  m_pIeBrowser->SetVisible(false);
}

std::wstring GameLoaderWnd::GetGameExePath() {
  m_strGameExePath = GetInstallDir(GameCode());
  if (m_strGameExePath.empty()) m_strGameExePath = GetModuleDir() + L"\\";
  m_strGameExePath += GameCode() + L".exe";
  return m_strGameExePath;
}

void GameLoaderWnd::PostToGameManager(UINT message) {
  ::PostMessageW(WindowFromDecimal(members_.gameMgrId), message, 0, 0);
}

void GameLoaderWnd::CloseSelf() {
  if (IsWindow(GetHWND())) ::PostMessageW(GetHWND(), WM_CLOSE, 1, 0);
}

void GameLoaderWnd::LoadGame() {
  constexpr char kFunction[] = "GameLoaderWnd::LoadGame";
  LOG_LINE(2, kUnit, kFunction, L"GameLoaderWnd LoadGame start");
  if (members_.token.empty()) return;
  const GameStartOps& game = options_.game;
  if (!game.fileExists(m_strGameExePath)) {
    LOG_LINE(2, kUnit, kFunction, L"PathFileExists " << m_strGameExePath << L" not exists");
    PostToGameManager(WM_GAME_START_FAILED);
    CloseSelf();
    return;
  }
  if (const DWORD running = game.processIdByPath(m_strGameExePath)) {
    if (const HWND window = game.findGameWindow(running)) game.bringToFront(window);
    CloseSelf();
    return;
  }
  if (IsWindow(GetHWND())) ::ShowWindow(GetHWND(), SW_HIDE);
  if (!game.startAndHandOver(m_strGameExePath, GameLaunchArgs(members_))) PostToGameManager(WM_GAME_START_FAILED);
  CloseSelf();
}

void GameLoaderWnd::OnOpenGame(uintptr_t cookie) {
  constexpr char kFunction[] = "GameLoaderWnd::OnOpenGame";
  const auto request = openGameRequests_.Take(cookie);
  if (!request) {
    // Only our own bridge queues requests; anything else names none.
    LOG_LINE(0, kUnit, kFunction, L"WM_WEB_OPEN_GAME without a request of this window");
    return;
  }
  Json::Value root;
  std::istringstream stream(*request);
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!Json::parseFromStream(builder, stream, &root, &errors)) {
    LOG_LINE(0, kUnit, kFunction, L"reader.parse:" << AnsiToUnicode(RedactForLog(*request)) << L" false");
    return;
  }
  if (root.isObject()) {
    if (root["token"].isString()) members_.token = AnsiToUnicode(root["token"].asString());
    if (root["tcext"].isString()) members_.tcext = AnsiToUnicode(root["tcext"].asString());
  }
  LoadGame();
}

void GameLoaderWnd::OnWebLoaded() {
  if (m_pIeBrowser) m_pIeBrowser->SetVisible(true);
  if (members_.token == L"1") return;
  if (IsWindow(GetHWND())) ::ShowWindow(GetHWND(), SW_SHOWNORMAL);
  TopMainWnd();
}

void GameLoaderWnd::OnNavigateError() {
  MessageBoxW(GetHWND(), L"网络连接异常", L"提示", MB_OK);
  OnBtnCloseClick();
}

void GameLoaderWnd::OnBtnCloseClick() {
  if (members_.source == L"TC" && !members_.winId.empty()) {
    LOG_LINE(2, kUnit, "GameLoaderWnd::OnBtnCloseClick", L"GameLoaderWnd close wnd");
    const HWND target = WindowFromDecimal(members_.winId);
    if (IsWindow(target)) SendGameNotify(target, MakeGameExitNotify(1));
  }
  CloseSelf();
}

void GameLoaderWnd::TopMainWnd() {
  LOG_LINE(2, kUnit, "GameLoaderWnd::TopMainWnd", L"OnShowMainWnd enter");
  const HWND self = GetHWND();
  if (IsIconic(self)) ::ShowWindow(self, SW_RESTORE);
  const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const DWORD ownThread = GetCurrentThreadId();
  const bool attached = foregroundThread && foregroundThread != ownThread &&
                        AttachThreadInput(foregroundThread, ownThread, TRUE);
  SetWindowPos(self, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(self, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (attached) AttachThreadInput(foregroundThread, ownThread, FALSE);
}

LRESULT GameLoaderWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCLBUTTONDBLCLK) return 0;  // the caption does not maximise
  if (message == WM_TRAY_NOTIFY) OnTrayNotify(lParam);
  if (message == WM_TIMER && wParam == TIMER_DOWNLOAD_DOTS) OnDownloadDots();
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
      if (wParam != 0) {
        ShowCustomMsgBox(GetHWND(), L"释放文件出错");
        CloseSelf();
      } else {
        RegisterUninstall(m_strRegisterDir, members_.source);
        GetGameExePath();
        if (m_pProgTip) m_pProgTip->SetText(L"正在启动游戏");
        LoadGame();
      }
      break;
    default:
      break;
  }
  return 0;
}

LRESULT GameLoaderWnd::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    LOG_LINE(2, kUnit, "GameLoaderWnd::OnSysCommand", L"点击任务栏关闭窗口");
    handled = true;
    OnBtnCloseClick();
    return 0;
  }
  handled = true;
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
  const int before = m_pProgress->GetValue();
  const int wanted = static_cast<int>(value);
  if (wanted != before && wanted >= m_pProgress->GetMinValue() && wanted <= m_pProgress->GetMaxValue()) {
    m_pProgress->SetValue(wanted);
    m_pProgress->Invalidate();
  }
  if (before == 100) {
    KillTimer(GetHWND(), TIMER_DOWNLOAD_DOTS);
    if (m_pProgTip) m_pProgTip->SetText(L"正在释放文件");
  }
}

void GameLoaderWnd::OnDownloadDots() {
  static const wchar_t* const kTexts[] = {L"正在下载游戏文件，请耐心等待.", L"正在下载游戏文件，请耐心等待..",
                                          L"正在下载游戏文件，请耐心等待..."};
  if (m_pProgTip) m_pProgTip->SetText(kTexts[downloadDots_]);
  downloadDots_ = (downloadDots_ + 1) % 3;
}

void GameLoaderWnd::OnDownloadDone(bool failed) {
  if (failed) {
    KillTimer(GetHWND(), TIMER_DOWNLOAD_DOTS);
    ShowCustomMsgBox(GetHWND(), L"网络异常");
    return;
  }
  // The files may be replaced only once no game process holds them; the
  // window waits for that.
  auto worker = std::async(std::launch::async, [this] {
    KillAndWaitWorker(options_.processes, options_.killPause, g_hKillDoneEvent);
  });
  worker.wait();
}

void GameLoaderWnd::OnTrayNotify(LPARAM mouseMessage) {
  if (mouseMessage != WM_RBUTTONDOWN) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  SetForegroundWindow(GetHWND());
  const HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING, IDM_EXIT, L"退出");
  const UINT command = options_.trackMenu(menu, cursor, GetHWND());
  DestroyMenu(menu);
  if (command == IDM_EXIT) OnBtnCloseClick();
}
