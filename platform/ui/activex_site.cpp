/*
 * One reference-counted COM object serves as the control's client site, in-place site, in-place
 * frame, document host UI handler and IDispatch. It passes window, position and dispatch calls to
 * the owning ActiveXControl while owner_ is set. Once owner_ is cleared, it refuses in-place
 * activation, reports no window and an empty rectangle, and answers dispatch calls as unknown.
 * Optional host hooks it does not use decline with E_NOTIMPL or S_FALSE and null their
 * out-pointers. Its lifetime rests only on AddRef and Release: the last Release deletes it.
 */
#include "activex_site.h"

#include "activex_control.h"
#include "control_host.h"

namespace ui {

HRESULT STDMETHODCALLTYPE ActiveXSite::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Each id maps to the base of its interface. The owner's event interface id also maps to
  // IDispatch, so the control's connection point accepts the site as its event sink.
  if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
    *out = static_cast<IOleClientSite*>(this);
  } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) {
    *out = static_cast<IOleInPlaceSite*>(this);
  } else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame) {
    *out = static_cast<IOleInPlaceFrame*>(this);
  } else if (riid == IID_IDocHostUIHandler) {
    *out = static_cast<IDocHostUIHandler*>(this);
  } else if (riid == IID_IDispatch || (owner_ && owner_->eventInterface_ && riid == *owner_->eventInterface_)) {
    *out = static_cast<IDispatch*>(this);
  } else {
    return E_NOINTERFACE;
  }
  // The reference handed out with the pointer belongs to the caller.
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE ActiveXSite::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG STDMETHODCALLTYPE ActiveXSite::Release() {
  const LONG left = InterlockedDecrement(&references_);
  // After the count reaches zero the object is gone, so only the local count is returned.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE ActiveXSite::GetMoniker(DWORD, DWORD, IMoniker** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ActiveXSite::GetContainer(IOleContainer** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

// Reports the host window; E_FAIL when detached, hostless or the window does not exist yet.
HRESULT STDMETHODCALLTYPE ActiveXSite::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = owner_ && owner_->GetHost() ? owner_->GetHost()->GetWindow() : nullptr;
  return *window ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE ActiveXSite::CanInPlaceActivate() {
  // S_FALSE once detached tells the control not to activate in place.
  return owner_ ? S_OK : S_FALSE;
}

// Returns this site as the frame, with a reference for the caller, and no document window.
// Position and clip are both the control's rectangle, or empty once detached.
HRESULT STDMETHODCALLTYPE ActiveXSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                                        LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  if (!frame || !document || !position || !clip) return E_POINTER;
  *document = nullptr;
  *frame = static_cast<IOleInPlaceFrame*>(this);
  AddRef();
  HWND window = nullptr;
  // A failed lookup leaves the frame window null in the info.
  GetWindow(&window);
  const RECT pos = owner_ ? owner_->GetPos() : RECT{};
  *position = pos;
  *clip = pos;
  if (info) {
    info->fMDIApp = FALSE;
    info->hwndFrame = window;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ActiveXSite::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_POINTER;
  // Asks for a flat, themed page with default double-click handling.
  info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_THEME;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ActiveXSite::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key) *key = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ActiveXSite::GetDropTarget(IDropTarget*, IDropTarget** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

// The page's window.external is this site's IDispatch; the caller gets its own reference.
HRESULT STDMETHODCALLTYPE ActiveXSite::GetExternal(IDispatch** out) {
  if (!out) return E_POINTER;
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ActiveXSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* out) {
  if (out) *out = nullptr;
  // S_FALSE leaves the address untranslated.
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE ActiveXSite::FilterDataObject(IDataObject*, IDataObject** out) {
  if (out) *out = nullptr;
  return S_FALSE;
}

// No type information is offered, so script resolves names only through GetIDsOfNames.
HRESULT STDMETHODCALLTYPE ActiveXSite::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ActiveXSite::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

// When detached, every name is marked unknown, as in the control's own default.
HRESULT STDMETHODCALLTYPE ActiveXSite::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  if (!owner_) {
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  return owner_->GetIDsOfNames(riid, names, count, lcid, ids);
}

HRESULT STDMETHODCALLTYPE ActiveXSite::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                              VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  if (!owner_) return DISP_E_MEMBERNOTFOUND;
  // A handler may close the window and so tear the control down (and release
  // this site) before the call returns.
  AddRef();
  const HRESULT answer = owner_->Invoke(id, riid, lcid, flags, params, result, exception, argumentError);
  // May delete this site; the answer is already in a local variable and no member is touched
  // afterwards.
  Release();
  return answer;
}

}  // namespace ui
