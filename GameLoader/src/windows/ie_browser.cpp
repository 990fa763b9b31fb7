#include "windows/ie_browser.h"

#include <cwchar>

#include "core/code_page.h"
#include "core/launcher_messages.h"
#include "core/logger.h"
#include "ui/com_types.h"
#include "page/bridge_request.h"
#include "page/url_rules.h"

namespace {

constexpr char kUnit[] = "CIeBrowserUI.cpp";

}  // namespace

std::wstring CallCppFunc(HWND owner, const std::wstring& text, OpenGameRequests& requests) {
  const std::string ansi = UnicodeToMultiByte(CP_ACP, text);
  if (const BridgeFunction* function = ReadBridgeRequest(ansi)) {
    LOG_LINE(0, kUnit, "CallCppFunc", AnsiToUnicode(function->logText));
    // The request text stays with the window; the message carries its cookie.
    const WPARAM wParam = function->message == WM_WEB_OPEN_GAME ? requests.Add(ansi) : 0;
    PostMessageW(owner, function->message, wParam, 0);
  }
  return L"{}";
}

IeBrowser::IeBrowser(HWND owner, OpenGameRequests& requests, std::wstring pageOrigin)
    : owner_(owner), requests_(requests), pageOrigin_(std::move(pageOrigin)) {}

std::wstring IeBrowser::CurrentPageAddress() const {
  if (pageAddress_) return pageAddress_();
  ui::ComPtr<IWebBrowser2> browser = GetWebBrowser2();
  ui::Bstr location;
  if (!browser || FAILED(browser->get_LocationURL(location.put()))) return {};
  return std::wstring(location.view());
}

HRESULT STDMETHODCALLTYPE IeBrowser::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count >= 1 && names && names[0] && std::wcscmp(names[0], L"g_callCppFunc") == 0) {
    ids[0] = DISPID_CALLCPPFUNC;
    return S_OK;
  }
  for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE IeBrowser::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                            VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  if (id != DISPID_CALLCPPFUNC || !params || params->cArgs != 1 || !params->rgvarg)
    return WebBrowserControl::Invoke(id, riid, lcid, flags, params, result, exception, argumentError);

  const std::wstring page = CurrentPageAddress();
  if (!IsPageOfOrigin(page, pageOrigin_)) {
    LOG_LINE(0, kUnit, "CIeBrowserUI::Invoke", L"g_callCppFunc refused: page of another origin");
    return S_OK;
  }
  ui::Variant argument;
  if (FAILED(VariantCopy(argument.put(), &params->rgvarg[0]))) return S_OK;
  if (argument.get()->vt != VT_BSTR && FAILED(VariantChangeType(argument.get(), argument.get(), 0, VT_BSTR)))
    return S_OK;  // null and other values without a text: nothing to run
  const BSTR text = argument.get()->bstrVal;
  CallCppFunc(owner_, text ? std::wstring(text, SysStringLen(text)) : std::wstring(), requests_);
  return S_OK;
}
