// The base of every skinned window: at WM_CREATE it drops the system caption,
// builds the control tree from the skin file and calls InitWindow; then it
// answers the frame messages itself (no system frame, a drag area from the
// skin's caption rectangle, minimum and maximum sizes), hands private messages
// to HandleCustomMessage and the rest to its control host.
//
// Defaults a derived window may keep or override:
//   - a "click" notification from a control named "closebtn" closes with 1;
//   - the Escape key (also pressed inside an embedded browser) closes with 1;
//   - closing from the system menu gives 0 (WM_CLOSE sent with wParam 0);
//   - a skin that cannot be built makes creation fail: the half-built window
//     is destroyed and Create answers null (OnSkinBuildFailed).
#pragma once

#include <memory>
#include <string>

#include "control_host.h"
#include "notify.h"
#include "window.h"

namespace ui {

// Where a window's skin file is read from.
enum class SkinKind {
  File = 1,         // by name: from the memory zip once one is set, else the resource path
  ZipResource = 4,  // the zip resource GetResourceID() of type "ZIPRES" becomes the memory zip first
};

class SkinWindow : public Window, public NotifyListener, public MessageFilter, public ControlFactory {
 public:
  // A window still alive when its object goes is destroyed first.
  ~SkinWindow() override;

  ControlHost& Host() { return host_; }
  Control* FindControl(std::wstring_view name) const { return host_.FindControl(name); }

  void Notify(const Notification& notification) override;
  bool FilterMessage(const MSG& message) override;
  Control* CreateControl(std::wstring_view className) override { return nullptr; }

 protected:
  virtual std::wstring GetSkinFolder() const { return L""; }
  virtual std::wstring GetSkinFile() const = 0;
  virtual SkinKind GetResourceType() const { return SkinKind::File; }
  virtual UINT GetResourceID() const { return 0; }
  // After the skin is attached, still inside WM_CREATE.
  virtual void InitWindow() {}

  // Every message: the handlers below in order, then HandleCustomMessage, then
  // the control host, then the default window procedure; a window gone inside
  // a handler ends the dispatch there. A derived window that overrides it
  // handles its own messages first and calls this one.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Private messages; set `handled` to stop the message there.
  virtual LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  // Releases the control tree and unregisters the window from its host.
  void OnFinalMessage(HWND window) override;

  // One handler per message; each sets `handled` false to pass the message on.
  virtual LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnKillFocus(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnNcActivate(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

  virtual void OnClick(const Notification& notification);
  // The WM_CREATE answer when no skin root could be built: -1 (creation fails
  // and the window is destroyed). The process is never ended here.
  virtual LRESULT OnSkinBuildFailed() { return -1; }

  // The steps of OnCreate, for a window that builds its skin its own way.
  void DropSystemCaption();
  // Makes zip resource `id` of `type` the memory zip; when one is set already,
  // that one stays. False when the resource is missing, empty or not a zip.
  bool LoadSkinZipResource(UINT id, const wchar_t* type);
  std::unique_ptr<Control> BuildSkin(const std::wstring& file);
  // Attaches the tree, applies the skin's size, listens to its notifications.
  void AttachSkin(std::unique_ptr<Control> root);

  ControlHost host_;
};

}  // namespace ui
