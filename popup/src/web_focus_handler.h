// Gives the page the keyboard focus whenever a document (the top one or an
// inner frame) has loaded, so the player can type without clicking first.
#pragma once

#include "ui/browser_event_handler.h"
#include "ui/web_browser.h"

class CWebFocusHandler : public ui::BrowserEventHandler {
 public:
  void DocumentComplete(IDispatch* frame, VARIANT* url) override;

  ui::WebBrowserControl* browser = nullptr;
};
