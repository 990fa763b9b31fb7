// The launcher's one top-level window: the platform's game page in a browser
// control, the page's requests and the browser's events as private messages,
// the game start, the close notice to the desktop client, and the download
// page's messages. It deletes itself after its last message and then ends the
// thread's message loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <windows.h>

#include "core/general_process.h"
#include "page/cmd_members.h"
#include "ui/container.h"
#include "ui/label.h"
#include "ui/progress.h"
#include "windows/browser_events.h"
#include "windows/game_start_ops.h"
#include "windows/ie_browser.h"
#include "windows/launcher_window.h"
#include "page/game_page.h"
#include "page/open_game_requests.h"

struct GameLoaderOptions {
  // The platform's game pages (a setting of the build).
  std::wstring pageOrigin = GamePageOrigin();
  // Where the bridge learns the shown page's address (default: the browser).
  IeBrowser::PageAddress pageAddress;
  BrowserEvents::OpenExternal openExternal = BrowserEvents::ShellOpen;
  GameStartOps game = SystemGameStartOps();
  // The game processes ended before an update, and the pause between passes.
  GeneralProcessOps processes = SystemGeneralProcessOps();
  std::function<void()> killPause = [] { Sleep(1000); };
  // Shows the notification-area menu and answers the chosen command (0: none).
  std::function<UINT(HMENU menu, POINT at, HWND owner)> trackMenu = [](HMENU menu, POINT at, HWND owner) {
    return static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr));
  };
};

class GameLoaderWnd : public LauncherWindow {
 public:
  explicit GameLoaderWnd(std::wstring cmdJson, GameLoaderOptions options = {});
  ~GameLoaderWnd() override;

  // Brings the window to the front without showing a hidden one.
  void TopMainWnd();
  // The one close: the close notice when the desktop client started us, then WM_CLOSE (1).
  void OnBtnCloseClick();

  const CmdMembers& Members() const { return members_; }
  const std::wstring& GameExePath() const { return m_strGameExePath; }
  const std::wstring& PageUrl() const { return pageUrl_; }
  IeBrowser* Browser() const { return m_pIeBrowser; }
  BrowserEvents* Events() const { return m_pBrowserEvent.get(); }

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
  bool ParseCmdJson();
  void LoadWeb();
  std::wstring GetGameExePath();
  void LoadGame();
  void OnOpenGame(uintptr_t cookie);
  void OnWebLoaded();
  void OnNavigateError();
  void PostToGameManager(UINT message);
  void CloseSelf();
  void OnDownloadProgress(WPARAM value);
  void OnDownloadDots();
  void OnDownloadDone(bool failed);
  void OnTrayNotify(LPARAM mouseMessage);

  GameLoaderOptions options_;
  std::unique_ptr<BrowserEvents> m_pBrowserEvent;
  IeBrowser* m_pIeBrowser = nullptr;
  ui::TabLayout* m_pWizardTab = nullptr;
  ui::Progress* m_pProgress = nullptr;
  ui::Label* m_pProgTip = nullptr;
  ui::VerticalLayout* m_pDownloadLayout = nullptr;
  std::wstring m_strGameExePath;
  std::wstring m_strCmdJson;
  CmdMembers members_;
  std::wstring m_strGameCode;
  std::wstring m_strFileParam;
  std::wstring m_strRegisterDir;
  std::wstring m_strProgramFilesX86Dir;
  std::wstring pageUrl_;
  OpenGameRequests openGameRequests_;
  int downloadDots_ = 0;
};
