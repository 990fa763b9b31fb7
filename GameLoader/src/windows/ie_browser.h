// The game page's browser control: the page reaches the launcher through
// window.external.g_callCppFunc(jsonText), which posts the named request to the
// owner window. Only a page of the platform's own origin is answered.
#pragma once

#include <functional>
#include <string>

#include <windows.h>

#include "ui/web_browser.h"
#include "page/open_game_requests.h"

constexpr DISPID DISPID_CALLCPPFUNC = 1000;

// Runs the page's request `text` (UTF-16 JSON): "min_wnd", "close_wnd",
// "open_game" (its text queued in `requests`, the cookie posted) and
// "wnd_mousemove" post their messages to `owner`; anything else does nothing.
// Always answers "{}".
std::wstring CallCppFunc(HWND owner, const std::wstring& text, OpenGameRequests& requests);

class IeBrowser : public ui::WebBrowserControl {
 public:
  // The address of the page now shown, asked at every bridge call.
  using PageAddress = std::function<std::wstring()>;

  // `pageOrigin`: the platform's game pages, the only origin the bridge answers.
  IeBrowser(HWND owner, OpenGameRequests& requests, std::wstring pageOrigin);

  void SetPageAddressSource(PageAddress source) { pageAddress_ = std::move(source); }
  HWND Owner() const { return owner_; }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  std::wstring CurrentPageAddress() const;

  HWND owner_;
  OpenGameRequests& requests_;
  std::wstring pageOrigin_;
  PageAddress pageAddress_;
};
