// A control that hosts an OLE control (such as the system's web browser) in
// place inside the window. The control object is created when the control
// joins a host whose window exists, or, for a control made to wait, at its
// first use (EnsureCreated); its window follows the control's position and
// visibility. One site object serves the site interfaces, the event sink
// and the page's external object, and forwards script and event calls to the
// overridable GetIDsOfNames and Invoke below.
#pragma once

#include <optional>

#include <windows.h>
#include <ole2.h>

#include "com_types.h"
#include "control.h"
#include "notify.h"

namespace ui {

class ActiveXSite;

class ActiveXControl : public Control, public MessageFilter {
 public:
  explicit ActiveXControl(const CLSID& clsid);
  ~ActiveXControl() override;

  std::wstring_view ClassName() const override { return L"ActiveX"; }
  bool TakesMouse() const override { return true; }

  bool IsCreated() const { return object_ != nullptr; }
  // Creates the control object when it does not exist yet and the host's
  // window does; true when the object exists afterwards.
  bool EnsureCreated();
  // The in-place object's own window, or null.
  HWND GetHostWindow() const;
  // An interface of the control object (QueryInterface), or null.
  template <class T>
  ComPtr<T> GetControl() const {
    ComPtr<T> out;
    if (object_) object_.As(&out);
    return out;
  }
  // The site's IDispatch: the page's window.external and the event sink.
  IDispatch* GetSiteDispatch() const;

  void SetPos(const RECT& pos) override;
  bool FilterMessage(const MSG& message) override;

  // Calls through the site's IDispatch, from script (window.external) and
  // from the control's event source. Defaults: no names, no members.
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids);
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

  // Tears the control object down in order: the site stops forwarding, the
  // event sink is unadvised, the object closed, its site cleared and released.
  // Safe to call twice; the destructor calls it.
  void ReleaseControl();

 protected:
  void DoInit() override;
  void OnShownChanged() override;
  // The control object exists and is active in place.
  virtual void OnControlCreated() {}
  // Connects the site's IDispatch as the sink of this event interface.
  void SetEventInterface(const IID& iid) { eventInterface_ = iid; }
  // The control object waits for its first use instead of being created when
  // the control joins its window.
  void CreateOnFirstUse() { createOnFirstUse_ = true; }

 private:
  friend class ActiveXSite;
  bool CreateControlObject();
  void ApplyBounds();

  CLSID clsid_;
  std::optional<IID> eventInterface_;
  ComPtr<ActiveXSite> site_;
  ComPtr<IOleObject> object_;
  ComPtr<IOleInPlaceObject> inPlace_;
  DWORD adviseCookie_ = 0;
  bool oleInitialized_ = false;
  bool filterRegistered_ = false;
  bool createOnFirstUse_ = false;
};

}  // namespace ui
