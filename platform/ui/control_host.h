// Runs a window's control tree: owns the root, lays it out on WM_SIZE, paints
// it, routes the mouse to controls and turns a press and release on a button
// into a "click" notification. It also keeps what the skin's Window and Font
// elements say, the name index, images, notify listeners and message filters.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "base/unique_any.h"
#include "control.h"
#include "image.h"
#include "notify.h"
#include "skin_values.h"

namespace ui {

// What the skin's Window element says about the window.
struct WindowAttributes {
  std::optional<SkinSize> size;     // initial size
  SkinRect caption;                 // drag area: left, top, right inset, bottom
  SkinRect sizeBox;                 // resize borders
  std::optional<SkinSize> minInfo;  // smallest tracking size
  std::optional<SkinSize> maxInfo;  // largest tracking size
  SkinSize roundCorner;
};

struct FontSpec {
  std::wstring face;
  int size = 12;
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

class ControlHost {
 public:
  ControlHost() = default;
  ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  // The host of a window (not of its child windows), or null.
  static ControlHost* FromWindow(HWND window);

  void Init(HWND window);
  // The window is going: releases the tree and forgets the window.
  void Detach();
  HWND GetWindow() const { return window_; }

  // Takes the tree, joins every control to this host and indexes the names.
  void AttachRoot(std::unique_ptr<Control> root);
  Control* GetRoot() const { return root_.get(); }
  // Destroys the tree (embedded controls close while the window still exists).
  void ReleaseRoot();
  // The control of that name; of two with one name, the later in the skin.
  Control* FindControl(std::wstring_view name) const;
  Control* FindControlAt(POINT clientPoint) const;

  WindowAttributes& Attributes() { return attributes_; }
  const WindowAttributes& Attributes() const { return attributes_; }
  void AddFont(std::optional<int> id, const FontSpec& spec, bool isDefault);
  HFONT GetFont(int id) const;  // -1 or an unknown id: the default font
  const Bitmap* GetImage(const std::wstring& file);

  void AddNotifier(NotifyListener* listener);
  void RemoveNotifier(NotifyListener* listener);
  void SendNotify(Control* sender, std::wstring type, WPARAM wParam = 0, LPARAM lParam = 0);
  void AddMessageFilter(MessageFilter* filter);
  void RemoveMessageFilter(MessageFilter* filter);
  // Runs the filters; true when one took the message.
  bool FilterMessage(const MSG& message);

  void NeedUpdate();  // lay out again at the next paint
  void Invalidate(const RECT& rect);

  // The host's share of the window's messages (painting, layout, mouse);
  // true when the message is handled, with its result.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  void Layout();
  void Paint();
  void OnMouseMove(POINT point);
  void OnButtonDown(POINT point);
  void OnButtonUp(POINT point);
  void SetHot(Control* control);

  HWND window_ = nullptr;
  std::unique_ptr<Control> root_;
  std::map<std::wstring, Control*, std::less<>> names_;
  WindowAttributes attributes_;
  std::map<int, base::unique_hfont> fonts_;
  int defaultFont_ = -1;
  int fontCount_ = 0;
  HFONT systemFont_ = nullptr;
  std::map<std::wstring, std::unique_ptr<Bitmap>> images_;  // null: could not be loaded
  std::vector<NotifyListener*> notifiers_;
  std::vector<MessageFilter*> filters_;
  Control* hot_ = nullptr;
  Control* pressed_ = nullptr;
  bool trackingLeave_ = false;
  bool needLayout_ = true;
  // Expires with the host: a listener or filter may destroy the window and
  // its host while it is called.
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace ui
