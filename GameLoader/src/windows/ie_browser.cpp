/*
 * Carries the page's calls into the launcher: GetIDsOfNames resolves the script's name, and Invoke
 * passes the text argument and the current page address to CallCppFunc.
 */
#include "windows/ie_browser.h"

#include <cwchar>

#include "page/script_bridge.h"
#include "ui/com_types.h"

std::wstring IeBrowser::CurrentPageAddress() const {
  // A set address source takes the place of the browser's location; without a browser, or when the
  // location cannot be read, the address is empty.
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
  // A copy: the page's own argument stays as it was.
  ui::Variant argument;
  if (FAILED(VariantCopy(argument.put(), &params->rgvarg[0]))) return S_OK;
  // A non-text argument, such as a number, is converted to text in place in the copy; S_OK is
  // returned even when nothing runs, so the script sees no error.
  if (argument.get()->vt != VT_BSTR && FAILED(VariantChangeType(argument.get(), argument.get(), 0, VT_BSTR)))
    return S_OK;  // null and other values without a text: nothing to run
  const BSTR text = argument.get()->bstrVal;
  CallCppFunc(owner_, text ? std::wstring(text, SysStringLen(text)) : std::wstring(), CurrentPageAddress(),
              requests_);
  return S_OK;
}
