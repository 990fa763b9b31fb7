// The popup window: the skin "demo.xml" with the caption label, the close
// button and the browser showing the caller's page; topmost, without a
// taskbar button, the focus kept in the page.
#pragma once

#include <string>

#include "ui/skin_window.h"
#include "ui/web_browser.h"
#include "web_focus_handler.h"

class CDemoWnd : public ui::SkinWindow {
 public:
  // The texts stay the caller's; they must outlive the window.
  CDemoWnd(const wchar_t* url, const wchar_t* labelText, int width, int height);

  ui::WebBrowserControl* GetBrowser() const { return browser; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"DuiLibDemoWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void InitWindow() override;
  std::wstring GetSkinFolder() const override { return L""; }
  std::wstring GetSkinFile() const override { return L"demo.xml"; }

 private:
  void RemoveTaskbarButton();

  const wchar_t* url;
  const wchar_t* labelText;
  int width;
  int height;
  ui::WebBrowserControl* browser = nullptr;
  CWebFocusHandler focusHandler;
};
