#include "web_browser.h"

#include <exdispid.h>

namespace ui {
namespace {

// Event arguments arrive last first: argument i of n is rgvarg[n - 1 - i].
VARIANT* Argument(DISPPARAMS* params, UINT index) {
  return &params->rgvarg[params->cArgs - 1 - index];
}

// A VARIANT* argument: passed by reference, or (from a loose caller) by value.
VARIANT* VariantArgument(VARIANT* argument) {
  return argument->vt == (VT_VARIANT | VT_BYREF) && argument->pvarVal ? argument->pvarVal : argument;
}

IDispatch* DispatchArgument(VARIANT* argument) {
  if (argument->vt == VT_DISPATCH) return argument->pdispVal;
  if (argument->vt == (VT_DISPATCH | VT_BYREF) && argument->ppdispVal) return *argument->ppdispVal;
  return nullptr;
}

// The event's cancel flag, or a scratch flag when the caller passed none.
VARIANT_BOOL* BoolReference(VARIANT* argument, VARIANT_BOOL& scratch) {
  return argument->vt == (VT_BOOL | VT_BYREF) && argument->pboolVal ? argument->pboolVal : &scratch;
}

BSTR StringArgument(VARIANT* argument) {
  if (argument->vt == VT_BSTR) return argument->bstrVal;
  if (argument->vt == (VT_BSTR | VT_BYREF) && argument->pbstrVal) return *argument->pbstrVal;
  return nullptr;
}

DWORD NumberArgument(VARIANT* argument) {
  switch (argument->vt) {
    case VT_I4: return static_cast<DWORD>(argument->lVal);
    case VT_UI4: return argument->ulVal;
    case VT_I4 | VT_BYREF: return argument->plVal ? static_cast<DWORD>(*argument->plVal) : 0;
    case VT_UI4 | VT_BYREF: return argument->pulVal ? *argument->pulVal : 0;
    default: return 0;
  }
}

}  // namespace

WebBrowserControl::WebBrowserControl() : ActiveXControl(CLSID_WebBrowser) {
  SetEventInterface(DIID_DWebBrowserEvents2);
}

WebBrowserControl::~WebBrowserControl() {
  // Before this class is gone: events may still arrive while the object closes.
  handler_ = nullptr;
  ReleaseControl();
}

bool WebBrowserControl::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"homepage") {
    homePage_ = value;
  } else if (name == L"autonavi") {
    autoNavigate_ = ParseBool(value).value_or(false);
  } else if (name == L"delaycreate") {
    // The control object is made when the window exists, unless the derived
    // control makes it wait for its first use.
  } else {
    return ActiveXControl::SetAttribute(name, value);
  }
  return true;
}

void WebBrowserControl::OnControlCreated() {
  if (autoNavigate_ && !homePage_.empty()) NavigateHomePage();
}

bool WebBrowserControl::NavigateHomePage() {
  return !homePage_.empty() && Navigate2(homePage_);
}

bool WebBrowserControl::Navigate2(std::wstring_view url) {
  EnsureCreated();
  ComPtr<IWebBrowser2> browser = GetWebBrowser2();
  if (!browser) return false;
  Variant address(url);
  Variant empty;
  return SUCCEEDED(browser->Navigate2(address.get(), empty.get(), empty.get(), empty.get(), empty.get()));
}

HRESULT STDMETHODCALLTYPE WebBrowserControl::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                                           DISPID* ids) {
  return ActiveXControl::GetIDsOfNames(riid, names, count, lcid, ids);
}

HRESULT STDMETHODCALLTYPE WebBrowserControl::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                                    EXCEPINFO*, UINT*) {
  UINT expected = 0;
  switch (id) {
    case DISPID_DOCUMENTCOMPLETE: expected = 2; break;
    case DISPID_NAVIGATEERROR: expected = 5; break;
    case DISPID_NEWWINDOW3: expected = 5; break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  if (!params || params->cArgs != expected || !params->rgvarg) return DISP_E_BADPARAMCOUNT;
  if (!handler_) return S_OK;
  // The handler may destroy the window and with it this control: nothing of
  // this object is touched after the call.
  VARIANT_BOOL scratch = VARIANT_FALSE;
  switch (id) {
    case DISPID_DOCUMENTCOMPLETE:
      handler_->DocumentComplete(DispatchArgument(Argument(params, 0)), VariantArgument(Argument(params, 1)));
      break;
    case DISPID_NAVIGATEERROR:
      handler_->NavigateError(DispatchArgument(Argument(params, 0)), VariantArgument(Argument(params, 1)),
                              VariantArgument(Argument(params, 2)), VariantArgument(Argument(params, 3)),
                              BoolReference(Argument(params, 4), scratch));
      break;
    case DISPID_NEWWINDOW3: {
      VARIANT* window = Argument(params, 0);
      IDispatch* none = nullptr;
      IDispatch** newWindow = window->vt == (VT_DISPATCH | VT_BYREF) && window->ppdispVal ? window->ppdispVal : &none;
      handler_->NewWindow3(newWindow, BoolReference(Argument(params, 1), scratch), NumberArgument(Argument(params, 2)),
                           StringArgument(Argument(params, 3)), StringArgument(Argument(params, 4)));
      break;
    }
  }
  return S_OK;
}

}  // namespace ui
