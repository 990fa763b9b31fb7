// The system's web browser control, hosted in place: home page, navigation,
// and its events decoded by dispatch id (DocumentComplete 259, NavigateError
// 271, NewWindow3 273) to a BrowserEventHandler. GetIDsOfNames and Invoke stay
// overridable: the default exposes no names to pages (DISP_E_UNKNOWNNAME), and
// a derived control adds its own script methods, handing every other id on to
// this class's Invoke.
#pragma once

#include <string>

#include <exdisp.h>

#include "activex_control.h"
#include "browser_event_handler.h"

namespace ui {

class WebBrowserControl : public ActiveXControl {
 public:
  WebBrowserControl();
  ~WebBrowserControl() override;

  std::wstring_view ClassName() const override { return L"WebBrowser"; }
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

  void SetHomePage(std::wstring url) { homePage_ = std::move(url); }
  const std::wstring& GetHomePage() const { return homePage_; }
  // Both create the browser object first when it waits for its first use.
  bool NavigateHomePage();
  bool Navigate2(std::wstring_view url);
  // Null while the browser object does not exist.
  ComPtr<IWebBrowser2> GetWebBrowser2() const { return GetControl<IWebBrowser2>(); }

  // Not owned; must outlive the control or be reset first.
  void SetWebBrowserEventHandler(BrowserEventHandler* handler) { handler_ = handler; }
  BrowserEventHandler* GetWebBrowserEventHandler() const { return handler_; }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 protected:
  void OnControlCreated() override;

 private:
  std::wstring homePage_;
  bool autoNavigate_ = false;
  BrowserEventHandler* handler_ = nullptr;
};

}  // namespace ui
