#include "web_focus_handler.h"

#include <mshtml.h>

#include "ui/com_types.h"

void CWebFocusHandler::DocumentComplete(IDispatch*, VARIANT*) {
  if (!browser) return;
  if (HWND host = browser->GetHostWindow(); IsWindow(host)) SetFocus(host);
  // The page's own window takes the focus too; the first missing link ends the chain.
  ui::ComPtr<IWebBrowser2> web = browser->GetWebBrowser2();
  ui::ComPtr<IDispatch> document;
  ui::ComPtr<IHTMLDocument2> html;
  ui::ComPtr<IHTMLWindow2> window;
  if (!web || FAILED(web->get_Document(&document)) || !document) return;
  if (FAILED(document.As(&html)) || FAILED(html->get_parentWindow(&window)) || !window) return;
  window->focus();
}
