// The game page's browser control: the page reaches the launcher through
// window.external.g_callCppFunc(jsonText), which posts the named request to the
// owner window (only for a page of the platform's own origin).
#pragma once

#include <functional>
#include <string>

#include <windows.h>

#include "page/open_game_requests.h"
#include "ui/web_browser.h"

constexpr DISPID DISPID_CALLCPPFUNC = 1000;

class IeBrowser : public ui::WebBrowserControl {
 public:
  // The address of the page now shown, asked at every bridge call.
  using PageAddress = std::function<std::wstring()>;

  // The browser object is made by the first page load: a token login starts
  // the game without ever showing the page, and so never pays for it.
  IeBrowser(HWND owner, OpenGameRequests& requests) : owner_(owner), requests_(requests) { CreateOnFirstUse(); }

  // Replaces the browser's own location (tests: no page loads under Wine).
  void SetPageAddressSource(PageAddress source) { pageAddress_ = std::move(source); }

  // "g_callCppFunc" is id 1000; every other name is unknown.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  // Id 1000 with one argument runs the bridge (the page gets no value back);
  // anything else is the browser's event dispatch.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  std::wstring CurrentPageAddress() const;

  HWND owner_;
  OpenGameRequests& requests_;
  PageAddress pageAddress_;
};
