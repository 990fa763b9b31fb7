// The toolkit's browser event handler for the game page: the three events
// the main window hears of, handed to the page's event rules.
#pragma once

#include <windows.h>

#include "page/script_bridge.h"
#include "ui/browser_event_handler.h"

class BrowserEvents : public ui::BrowserEventHandler {
 public:
  explicit BrowserEvents(HWND owner, PageEvents::OpenInBrowser openInBrowser = PageEvents::ShellOpenUrl)
      : events_(owner, std::move(openInBrowser)) {}

  bool NavigationFailed() const { return events_.navigationFailed(); }

  void NavigateError(IDispatch*, VARIANT*, VARIANT*, VARIANT* status, VARIANT_BOOL*) override {
    events_.NavigateError(status);
  }
  void DocumentComplete(IDispatch*, VARIANT*) override { events_.DocumentComplete(); }
  void NewWindow3(IDispatch**, VARIANT_BOOL* cancel, DWORD, BSTR, BSTR url) override {
    events_.NewWindow3(cancel, url ? std::wstring(url, SysStringLen(url)) : std::wstring());
  }

 private:
  PageEvents events_;
};
