/*
 * Hosts an OLE control in place inside the host window. DoInit, or EnsureCreated for a control
 * made to wait, runs CreateControlObject once the host window exists; that step starts OLE, makes
 * the site, creates and activates the object in place, connects events, registers the message
 * filter, then sizes and shows the object's window. ReleaseControl undoes these steps in reverse,
 * guided by the flags and cookie set along the way, so it also runs after a half-finished creation
 * or a second time. SetPos and OnShownChanged pass bounds and visibility on to the in-place
 * window, and FilterMessage hands key messages to the control's accelerators.
 */
#include "activex_control.h"

#include <ocidl.h>

#include "activex_site.h"
#include "control_host.h"

namespace ui {

ActiveXControl::ActiveXControl(const CLSID& clsid) : clsid_(clsid) {}

ActiveXControl::~ActiveXControl() {
  ReleaseControl();
}

// Site's IDispatch face, or null before creation and after release.
IDispatch* ActiveXControl::GetSiteDispatch() const {
  return site_ ? static_cast<IDispatch*>(site_.Get()) : nullptr;
}

HWND ActiveXControl::GetHostWindow() const {
  HWND window = nullptr;
  if (inPlace_) inPlace_->GetWindow(&window);
  return window;
}

// A control that waits for first use is created later, through EnsureCreated.
void ActiveXControl::DoInit() {
  if (!createOnFirstUse_) EnsureCreated();
}

bool ActiveXControl::EnsureCreated() {
  // Without a host or host window nothing happens and false comes back; an existing object is
  // kept.
  if (!object_ && host_ && host_->GetWindow()) CreateControlObject();
  return object_ != nullptr;
}

bool ActiveXControl::CreateControlObject() {
  // The control needs OLE on this thread; an apartment set up otherwise
  // (S_FALSE, or another model) is left as the caller made it.
  oleInitialized_ = SUCCEEDED(OleInitialize(nullptr));
  // The site exists before the object, so every failure path below can detach and release it
  // through ReleaseControl.
  site_.Attach(new ActiveXSite(this));
  ComPtr<IOleObject> object;
  if (FAILED(CoCreateInstance(clsid_, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&object)))) {
    // ReleaseControl also drops the site and balances a successful OleInitialize.
    ReleaseControl();
    return false;
  }
  object_ = object;
  object_->SetClientSite(static_cast<IOleClientSite*>(site_.Get()));
  // DoVerb takes a non-const rectangle, so pos_ is copied.
  RECT pos = pos_;
  if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(site_.Get()), 0,
                             host_->GetWindow(), &pos))) {
    ReleaseControl();
    return false;
  }
  // If the object lacks IOleInPlaceObject, inPlace_ stays null and ApplyBounds and GetHostWindow
  // do nothing.
  object_.As(&inPlace_);
  if (eventInterface_) {
    ComPtr<IConnectionPointContainer> points;
    ComPtr<IConnectionPoint> point;
    if (SUCCEEDED(object_.As(&points)) && SUCCEEDED(points->FindConnectionPoint(*eventInterface_, &point))) {
      // A failed Advise leaves the cookie 0, so ReleaseControl skips Unadvise.
      point->Advise(static_cast<IDispatch*>(site_.Get()), &adviseCookie_);
    }
  }
  host_->AddMessageFilter(this);
  filterRegistered_ = true;
  ApplyBounds();
  OnShownChanged();
  OnControlCreated();
  return true;
}

void ActiveXControl::ReleaseControl() {
  // Detaches first so that calls arriving during teardown are no longer forwarded to this control.
  if (site_) site_->Detach();
  if (filterRegistered_ && host_) host_->RemoveMessageFilter(this);
  filterRegistered_ = false;
  if (object_) {
    if (adviseCookie_ && eventInterface_) {
      ComPtr<IConnectionPointContainer> points;
      ComPtr<IConnectionPoint> point;
      if (SUCCEEDED(object_.As(&points)) && SUCCEEDED(points->FindConnectionPoint(*eventInterface_, &point))) {
        point->Unadvise(adviseCookie_);
      }
    }
    adviseCookie_ = 0;
    // The in-place pointer goes before Close so no later call reaches a closed object.
    inPlace_.Reset();
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
    object_.Reset();
  }
  site_.Reset();
  // Uninitializes only when this control's own OleInitialize succeeded, keeping the thread's OLE
  // count balanced.
  if (oleInitialized_) OleUninitialize();
  oleInitialized_ = false;
}

void ActiveXControl::SetPos(const RECT& pos) {
  Control::SetPos(pos);
  ApplyBounds();
}

void ActiveXControl::ApplyBounds() {
  if (!inPlace_) return;
  const RECT pos = pos_;
  inPlace_->SetObjectRects(&pos, &pos);
}

void ActiveXControl::OnShownChanged() {
  if (HWND window = GetHostWindow()) ::ShowWindow(window, IsShown() ? SW_SHOW : SW_HIDE);
}

bool ActiveXControl::FilterMessage(const MSG& message) {
  // Keys typed in the control go through its accelerators (Tab, Ctrl+C, ...).
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !object_) return false;
  const HWND window = GetHostWindow();
  // Only keys aimed at the control's window or one of its descendants are handled.
  if (!window || (message.hwnd != window && !IsChild(window, message.hwnd))) return false;
  ComPtr<IOleInPlaceActiveObject> active;
  if (FAILED(object_.As(&active))) return false;
  MSG copy = message;
  // S_OK means the control consumed the key; any other result lets normal dispatch go on.
  return active->TranslateAccelerator(&copy) == S_OK;
}

HRESULT STDMETHODCALLTYPE ActiveXControl::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  // Marks every requested name unknown; a null ids array is left alone.
  for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE ActiveXControl::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                                 UINT*) {
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace ui
