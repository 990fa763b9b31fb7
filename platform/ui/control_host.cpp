/*
 * Binds a tree of controls to a window. It registers itself as a window property so FromWindow can
 * find it, gives every control its host, and keeps a name index, fonts, cached images,
 * notification listeners and message filters. HandleMessage turns window messages into layout,
 * double-buffered painting, hot and pressed states, and "click" notifications. Init must come
 * before AttachRoot for layout and painting to reach the window, and Detach clears the window link
 * and the property.
 */
#include "control_host.h"

#include <algorithm>
#include <utility>

#include <windowsx.h>

#include "control.h"
#include "skin_resources.h"

namespace ui {
namespace {

// Name of the window property that holds this host's pointer.
constexpr wchar_t kHostProperty[] = L"ui.ControlHost";

}  // namespace

ControlHost::~ControlHost() {
  Detach();
  fonts_.clear();
}

void ControlHost::Detach() {
  ReleaseRoot();
  // The property is removed so FromWindow on this window no longer returns a host that is going
  // away.
  if (window_) RemovePropW(window_, kHostProperty);
  window_ = nullptr;
}

ControlHost* ControlHost::FromWindow(HWND window) {
  return window ? static_cast<ControlHost*>(GetPropW(window, kHostProperty)) : nullptr;
}

void ControlHost::Init(HWND window) {
  window_ = window;
  SetPropW(window, kHostProperty, this);
}

void ControlHost::AttachRoot(std::unique_ptr<Control> root) {
  // Clears hot_, pressed_ and the names first, so none of them point into the old tree.
  ReleaseRoot();
  root_ = std::move(root);
  if (!root_) return;
  // Every control gets its host and its name entry before any DoInit runs, so DoInit can already
  // use the host.
  root_->ForEach([this](Control& control) {
    control.host_ = this;
    // Document order: of two controls with one name the later one stays.
    if (!control.GetName().empty()) names_[control.GetName()] = &control;
  });
  root_->ForEach([](Control& control) { control.DoInit(); });
  Layout();
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void ControlHost::ReleaseRoot() {
  hot_ = nullptr;
  pressed_ = nullptr;
  names_.clear();
  root_.reset();
  // IsWindow guards against calls made while the window is being destroyed.
  if (window_ && IsWindow(window_) && GetCapture() == window_) ReleaseCapture();
}

Control* ControlHost::FindControl(std::wstring_view name) const {
  const auto it = names_.find(name);
  return it == names_.end() ? nullptr : it->second;
}

Control* ControlHost::FindControlAt(POINT clientPoint) const {
  return root_ ? root_->FindAt(clientPoint) : nullptr;
}

void ControlHost::AddFont(std::optional<int> id, const FontSpec& spec, bool isDefault) {
  // Fonts without an id are numbered in the order of the skin.
  const int key = id.value_or(fontCount_);
  ++fontCount_;
  HFONT font = CreateFontW(-spec.size, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, spec.italic, spec.underline, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, spec.face.c_str());
  if (!font) return;
  fonts_[key] = base::unique_hfont(font);  // a font of the same key goes
  // The first font created becomes the default, unless a later one is marked as the default.
  if (isDefault || defaultFont_ < 0) defaultFont_ = key;
}

HFONT ControlHost::GetFont(int id) const {
  if (auto it = fonts_.find(id); it != fonts_.end()) return it->second.get();
  // An unknown id falls back to the default font, then to the stock GUI font.
  if (auto it = fonts_.find(defaultFont_); it != fonts_.end()) return it->second.get();
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

const Bitmap* ControlHost::GetImage(const std::wstring& file) {
  if (file.empty()) return nullptr;
  auto it = images_.find(file);
  if (it == images_.end()) {
    std::unique_ptr<Bitmap> bitmap;
    if (auto bytes = ReadSkinFile(file)) bitmap = DecodeImage(*bytes);
    // A file that cannot be read or decoded is cached as null, so it is not read again.
    it = images_.emplace(file, std::move(bitmap)).first;
  }
  return it->second.get();
}

void ControlHost::AddNotifier(NotifyListener* listener) {
  if (std::find(notifiers_.begin(), notifiers_.end(), listener) == notifiers_.end()) notifiers_.push_back(listener);
}

void ControlHost::RemoveNotifier(NotifyListener* listener) {
  std::erase(notifiers_, listener);
}

void ControlHost::SendNotify(Control* sender, std::wstring type, WPARAM wParam, LPARAM lParam) {
  Notification notification;
  notification.type = std::move(type);
  notification.sender = sender;
  notification.wParam = wParam;
  notification.lParam = lParam;
  notification.timestamp = GetTickCount();
  GetCursorPos(&notification.mouse);
  if (window_) ScreenToClient(window_, &notification.mouse);
  // A listener may remove itself or others, or end this host, while it is called.
  const std::weak_ptr<int> alive = alive_;
  // The loop runs over a copy, so removals cannot break it. Each listener is looked up again, so
  // one that was removed mid-loop is not called.
  const auto listeners = notifiers_;
  for (NotifyListener* listener : listeners) {
    if (alive.expired()) return;
    if (std::find(notifiers_.begin(), notifiers_.end(), listener) != notifiers_.end()) listener->Notify(notification);
  }
}

void ControlHost::AddMessageFilter(MessageFilter* filter) {
  if (std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) filters_.push_back(filter);
}

void ControlHost::RemoveMessageFilter(MessageFilter* filter) {
  std::erase(filters_, filter);
}

bool ControlHost::FilterMessage(const MSG& message) {
  const std::weak_ptr<int> alive = alive_;
  const auto filters = filters_;
  for (MessageFilter* filter : filters) {
    // Reports the message as handled, so the caller does not go on with a host that is gone.
    if (alive.expired()) return true;  // the window went with the message
    if (std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) continue;
    if (filter->FilterMessage(message)) return true;
  }
  return false;
}

void ControlHost::NeedUpdate() {
  needLayout_ = true;
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void ControlHost::Invalidate(const RECT& rect) {
  if (window_) InvalidateRect(window_, &rect, FALSE);
}

void ControlHost::Layout() {
  needLayout_ = false;
  if (!root_ || !window_) return;
  RECT client;
  GetClientRect(window_, &client);
  root_->SetPos(client);
}

void ControlHost::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  // Layouts requested by NeedUpdate are put off until the next paint.
  if (needLayout_) Layout();
  RECT client;
  GetClientRect(window_, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width > 0 && height > 0 && root_) {
    // Drawn off screen first, so a repaint does not flicker.
    const base::unique_hdc memoryDc(CreateCompatibleDC(dc));
    const base::unique_hbitmap canvas(CreateCompatibleBitmap(dc, width, height));
    const HDC memory = memoryDc.get();
    HGDIOBJ old = SelectObject(memory, canvas.get());
    // White shows wherever no control paints a background.
    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The canvas covers the whole client area, but only the dirty rectangle is painted and copied.
    root_->Paint(memory, ps.rcPaint);
    BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
           memory, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    SelectObject(memory, old);  // the canvas goes first, then its device context
  }
  EndPaint(window_, &ps);
}

void ControlHost::SetHot(Control* control) {
  if (hot_ == control) return;
  if (hot_) hot_->SetHot(false);
  hot_ = control;
  if (hot_) hot_->SetHot(true);
}

void ControlHost::OnMouseMove(POINT point) {
  if (!trackingLeave_) {
    // Leave tracking is requested once per entry, so WM_MOUSELEAVE can clear the hot control.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
    trackingLeave_ = TrackMouseEvent(&track) != FALSE;
  }
  Control* over = FindControlAt(point);
  // The hit may be a container or a label; only enabled controls that take the mouse become hot.
  if (over && (!over->TakesMouse() || !over->IsEnabled())) over = nullptr;
  SetHot(over);
  // While the button is held, the pressed look follows the pointer: it turns off when the pointer
  // leaves and back on when it returns.
  if (pressed_) pressed_->SetPressed(PtInRect(&pressed_->GetPos(), point) != FALSE);
}

void ControlHost::OnButtonDown(POINT point) {
  Control* over = FindControlAt(point);
  if (!over || !over->TakesMouse() || !over->IsEnabled()) return;
  pressed_ = over;
  pressed_->SetPressed(true);
  // Capture keeps the button-up message coming here even when it happens outside the window.
  SetCapture(window_);
}

void ControlHost::OnButtonUp(POINT point) {
  // pressed_ is cleared before ReleaseCapture. The WM_CAPTURECHANGED that ReleaseCapture sends
  // would otherwise clear it and drop the click.
  Control* pressed = std::exchange(pressed_, nullptr);
  if (GetCapture() == window_) ReleaseCapture();
  if (!pressed) return;
  pressed->SetPressed(false);
  // The listener may close or even destroy the window: nothing is touched after.
  if (PtInRect(&pressed->GetPos(), point)) SendNotify(pressed, L"click");
}

bool ControlHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!window_) return false;
  result = 0;
  // GET_X_LPARAM keeps the sign, so negative coordinates outside the window stay correct.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT:
      Paint();
      return true;
    case WM_SIZE:
      Layout();
      InvalidateRect(window_, nullptr, FALSE);
      return true;
    case WM_MOUSEMOVE:
      OnMouseMove(point);
      return true;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      SetHot(nullptr);
      return true;
    case WM_LBUTTONDOWN:
    // A double-click counts as a second press, so quick clicks are not lost.
    case WM_LBUTTONDBLCLK:
      OnButtonDown(point);
      return true;
    case WM_LBUTTONUP:
      OnButtonUp(point);
      return true;
    case WM_CAPTURECHANGED:
      // When another window takes the capture, the press is cancelled without a click. Returning
      // false leaves the message to the default processing.
      if (pressed_ && reinterpret_cast<HWND>(lParam) != window_) std::exchange(pressed_, nullptr)->SetPressed(false);
      return false;
    default:
      return false;
  }
}

}  // namespace ui
