// The launcher's one top-level window: the platform's game page in a browser
// control, the page's requests and the browser's events as private messages,
// the game start, the close notice to the desktop client, and the download
// page's messages. Its end ends the thread's message loop, also when it ends
// while still being made; it deletes itself after its last message.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "core/general_process.h"
#include "game/game_start.h"
#include "main_window/main_window_steps.h"
#include "page/open_game_requests.h"
#include "page/script_bridge.h"
#include "ui/container.h"
#include "ui/label.h"
#include "ui/progress.h"
#include "windows/browser_events.h"
#include "windows/ie_browser.h"
#include "windows/launcher_window.h"

// What the window asks of the system, replaceable in tests.
struct GameLoaderOptions {
  // Where the bridge learns the shown page's address (default: the browser).
  IeBrowser::PageAddress pageAddress;
  PageEvents::OpenInBrowser openInBrowser = PageEvents::ShellOpenUrl;
  GameStartSystem gameStart = SystemGameStart();
  // The game client's path (default: from its Uninstall entry).
  std::optional<std::wstring> gameExePath;
  // The game processes ended before an update, and the pause between passes.
  GeneralProcessOps processes = SystemGeneralProcessOps();
  std::function<void(DWORD ms)> killPause = [](DWORD ms) { Sleep(ms); };
  // The notification-area menu; true when "退出" was chosen.
  std::function<bool(HWND window)> trayMenu = TrackTrayMenu;
  // The system's move loop that a WM_SYSCOMMAND SC_MOVE starts (the default
  // window procedure's). The window may go inside it.
  std::function<void(HWND window, WPARAM command, LPARAM point)> moveLoop = [](HWND window, WPARAM command,
                                                                                LPARAM point) {
    DefWindowProcW(window, WM_SYSCOMMAND, command, point);
  };
};

class GameLoaderWnd : public LauncherWindow {
 public:
  explicit GameLoaderWnd(std::wstring cmdJson, GameLoaderOptions options = {});
  ~GameLoaderWnd() override;

  // Brings the window to the front without showing a hidden one.
  void TopMainWnd() { RaiseMainWindow(GetHWND()); }
  // The one close: the close notice when the desktop client started us, then
  // WM_CLOSE (1). Once per window: a later call (another path, or a handler
  // back from a nested loop) does nothing, nor does a call after the window
  // is gone.
  void OnBtnCloseClick();

  const CmdMembers& Members() const { return start_.members; }
  const std::wstring& PageUrl() const { return pageUrl_; }
  IeBrowser* Browser() const { return m_pIeBrowser; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"GameLoaderResClass"; }
  std::wstring GetSkinFile() const override { return L"GameLoader.xml"; }
  void InitWindow() override;
  ui::Control* CreateControl(std::wstring_view className) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
  void OnClick(const ui::Notification& notification) override;
  void OnFinalMessage(HWND window) override;

 private:
  void LoadWeb();
  void LoadGame();
  void OnOpenGame(WPARAM cookie);
  void OnWebLoaded();
  void OnNavigateError();
  void OnDownloadProgress(WPARAM value);
  void OnDownloadDots();
  void OnDownloadDone(bool failed);
  void OnUnpackDone(bool failed);

  GameLoaderOptions options_;
  std::wstring m_strCmdJson;
  MainWindowStart start_;
  std::unique_ptr<BrowserEvents> m_pBrowserEvent;
  IeBrowser* m_pIeBrowser = nullptr;
  ui::TabLayout* m_pWizardTab = nullptr;
  ui::Progress* m_pProgress = nullptr;
  ui::Label* m_pProgTip = nullptr;
  ui::VerticalLayout* m_pDownloadLayout = nullptr;
  std::wstring pageUrl_;
  OpenGameRequests openGameRequests_;
  int downloadDots_ = 0;
  bool closeAsked_ = false;
};
