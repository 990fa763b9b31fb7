// What the game page's browser reports, turned into messages posted to the
// main window: a page loaded, the platform not reachable; new windows open in
// the user's own web browser.
#pragma once

#include <functional>
#include <string>

#include <windows.h>

#include "ui/browser_event_handler.h"

class BrowserEvents : public ui::BrowserEventHandler {
 public:
  // Opens an address in the user's default web browser.
  using OpenExternal = std::function<void(const std::wstring& url)>;
  static void ShellOpen(const std::wstring& url);

  explicit BrowserEvents(HWND owner, OpenExternal openExternal = ShellOpen)
      : owner_(owner), openExternal_(std::move(openExternal)) {}

  bool NavigationFailed() const { return navigationFailed_; }

  // INET_E_RESOURCE_NOT_FOUND (server or proxy not reachable) posts
  // WM_WEB_NAVIGATE_ERROR and silences every later DocumentComplete.
  void NavigateError(IDispatch* frame, VARIANT* url, VARIANT* targetFrame, VARIANT* status,
                     VARIANT_BOOL* cancel) override;
  // WM_WEB_LOADED, once per completed document (frames included).
  void DocumentComplete(IDispatch* frame, VARIANT* url) override;
  // The browser opens no window of its own; http and https addresses go to the
  // user's web browser, every other scheme is refused.
  void NewWindow3(IDispatch** newWindow, VARIANT_BOOL* cancel, DWORD flags, BSTR urlContext, BSTR url) override;

 private:
  HWND owner_;
  OpenExternal openExternal_;
  bool navigationFailed_ = false;
};
