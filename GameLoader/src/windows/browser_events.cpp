/*
 * Handles the browser's three events directly. A not-found navigation error posts
 * WM_WEB_NAVIGATE_ERROR and silences later loaded notices. Otherwise each completed document posts
 * WM_WEB_LOADED. Any new-window request is cancelled, and its address goes to the external opener
 * only for http or https.
 */
#include "windows/browser_events.h"

#include <shellapi.h>

#include "core/launcher_messages.h"
#include "core/logger.h"
#include "page/url_rules.h"

namespace {

constexpr char kUnit[] = "WebBrowserEvent.cpp";
constexpr HRESULT kResourceNotFound = static_cast<HRESULT>(0x800C0005);

// The status arrives as a VARIANT, possibly by reference to the VT_I4.
const VARIANT* Unwrap(const VARIANT* value) {
  // Only one level of reference is followed; the caller then checks the result for null and for
  // its type.
  if (value && value->vt == (VT_BYREF | VT_VARIANT)) return value->pvarVal;
  return value;
}

}  // namespace

void BrowserEvents::ShellOpen(const std::wstring& url) {
  ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void BrowserEvents::NavigateError(IDispatch*, VARIANT*, VARIANT*, VARIANT* status, VARIANT_BOOL*) {
  const VARIANT* code = Unwrap(status);
  if (!code || code->vt != VT_I4 || code->lVal != kResourceNotFound) return;
  // The flag is never cleared, so after one failure no later document reports loaded.
  navigationFailed_ = true;
  PostMessageW(owner_, WM_WEB_NAVIGATE_ERROR, 0, 0);
}

void BrowserEvents::DocumentComplete(IDispatch*, VARIANT*) {
  if (navigationFailed_) return;
  PostMessageW(owner_, WM_WEB_LOADED, 0, 0);
}

void BrowserEvents::NewWindow3(IDispatch**, VARIANT_BOOL* cancel, DWORD, BSTR, BSTR url) {
  // Cancelled first, so the control never opens its own window, whatever the check below decides.
  if (cancel) *cancel = VARIANT_TRUE;
  // A null BSTR becomes an empty address, which has no colon and is therefore refused.
  const std::wstring address = url ? std::wstring(url, SysStringLen(url)) : std::wstring();
  if (!MayOpenInBrowser(address)) {
    // Only the scheme: the address may carry the player's values.
    LOG_LINE(0, kUnit, "CWebBrowserEvent::NewWindow3", L"new window refused, scheme:" << address.substr(0, address.find(L':')));
    return;
  }
  openExternal_(address);
}
