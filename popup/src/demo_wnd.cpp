/*
 * A popup window that hosts a web browser control. InitWindow looks up the skin's controls,
 * navigates to the URL, sets the caption, removes the taskbar button and sizes the window.
 * HandleMessage passes focus on to the browser's host window and drops the control pointers when
 * the window is destroyed.
 */
#include "demo_wnd.h"

#include <shobjidl.h>

#include "ui/com_types.h"
#include "ui/control.h"

namespace {
constexpr wchar_t kDefaultCaption[] = L"支付";
}

CDemoWnd::CDemoWnd(const wchar_t* url, const wchar_t* labelText, int width, int height)
    : url(url), labelText(labelText), width(width), height(height) {}

void CDemoWnd::InitWindow() {
  browser = dynamic_cast<ui::WebBrowserControl*>(FindControl(L"webBrowser"));
  focusHandler.browser = browser;
  if (browser) {
    browser->SetWebBrowserEventHandler(&focusHandler);
    browser->SetHomePage(url ? url : L"");
    browser->NavigateHomePage();
  }
  if (ui::Control* label = FindControl(L"pay_lab")) {
    // A null or empty labelText falls back to kDefaultCaption.
    label->SetText(labelText && *labelText ? labelText : kDefaultCaption);
  }
  RemoveTaskbarButton();
  // Only 0x0 is replaced; a single zero dimension is passed on as given.
  if (width == 0 && height == 0) {
    width = 800;
    height = 600;
  }
  // SWP_NOMOVE keeps the window's position, so only the size changes.
  SetWindowPos(GetHWND(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
}

void CDemoWnd::RemoveTaskbarButton() {
  // Without the taskbar object the window keeps its button; nothing to report.
  ui::ComPtr<ITaskbarList3> taskbar;
  if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&taskbar))) &&
      SUCCEEDED(taskbar->HrInit())) {
    taskbar->DeleteTab(GetHWND());
  }
}

LRESULT CDemoWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCLBUTTONDBLCLK:
      return 0;  // a double click on the caption does not maximise
    case WM_SETFOCUS:
      if (browser) {
        // Focus goes to the browser's own host window while it exists; otherwise the message falls
        // through to the default handling.
        if (HWND host = browser->GetHostWindow(); IsWindow(host)) {
          SetFocus(host);
          return 0;
        }
      }
      break;
    case WM_DESTROY:
      // The controls go with the window: stop using them.
      focusHandler.browser = nullptr;
      browser = nullptr;
      break;
  }
  return ui::SkinWindow::HandleMessage(message, wParam, lParam);
}
