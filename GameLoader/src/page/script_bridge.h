// What the page's calls and the browser's events do for the main window: the
// browser control and its event handler call these and only post messages,
// so every request is handled after the browser's call has returned.
#pragma once
#include <windows.h>
#include <oleauto.h>

#include <functional>
#include <optional>
#include <string>

#include "page/open_game_requests.h"

// The bridge function "g_callCppFunc": for a top-level page of the game
// page origin (`documentUrl`, the browser's location), posts the message of
// the named function to `owner`; an open-game request is kept in `requests`
// and its cookie posted. Answers "{}" in every case.
std::wstring CallCppFunc(HWND owner, const std::wstring& text, const std::wstring& documentUrl,
                         OpenGameRequests& requests);

// The request a WM_WEB_OPEN_GAME names by its wParam; nullopt (logged) when
// the message did not come from the bridge.
std::optional<std::string> TakeOpenGameRequest(OpenGameRequests& requests, WPARAM cookie);

// The page events the main window hears of.
class PageEvents {
 public:
  using OpenInBrowser = std::function<void(const std::wstring& url)>;
  explicit PageEvents(HWND owner, OpenInBrowser openInBrowser = ShellOpenUrl);

  // A server or proxy that cannot be reached (status VT_I4 0x800C0005):
  // WM_WEB_NAVIGATE_ERROR, and no WM_WEB_LOADED from then on.
  void NavigateError(const VARIANT* status);
  // WM_WEB_LOADED for every completed document (frames too).
  void DocumentComplete();
  // The browser opens no window of its own; http and https addresses go to
  // the user's web browser, any other is refused (logged).
  void NewWindow3(VARIANT_BOOL* cancel, const std::wstring& url);

  bool navigationFailed() const { return navigationFailed_; }

  static void ShellOpenUrl(const std::wstring& url);

 private:
  HWND owner_;
  OpenInBrowser openInBrowser_;
  bool navigationFailed_ = false;
};
