/*
 * Implements the skinned-window base class. HandleMessage sends each message through a per-message
 * handler, then HandleCustomMessage, then the control host, then the default procedure. It stops
 * as soon as a step marks the message handled or IsWindowAlive reports the window gone. WM_CREATE
 * runs the setup in a fixed order: drop the caption, bind the host and register as its message
 * filter, settle the resource path, optionally load the zip resource, build the tree, attach it,
 * then call InitWindow. The host_ is the shared state: its skin attributes drive sizing, hit
 * testing, the window region and the size limits, and the registrations made with it are undone in
 * OnFinalMessage.
 */
#include "skin_window.h"

#include <windowsx.h>

#include "base/module_path.h"
#include "control.h"
#include "skin_builder.h"
#include "skin_resources.h"

namespace ui {

SkinWindow::~SkinWindow() {
  // If the object goes while its window still exists, the window is destroyed first, so no window
  // outlives the object that handles its messages. The browser-skin test expects the embedded
  // browser's host window to go with it.
  if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
}

LRESULT SkinWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Starting at true means a case that only computes `result` counts as answered; only the default
  // case and handlers that clear the flag let the message go on.
  bool handled = true;
  LRESULT result = 0;
  switch (message) {
    case WM_CREATE: result = OnCreate(message, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(message, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(message, wParam, lParam, handled); break;
    case WM_NCDESTROY:
      // The host lets go of the dying window here, yet the message is passed on so the rest of the
      // chain and the default procedure still see it.
      host_.Detach();
      handled = false;
      break;
    case WM_SIZE: result = OnSize(message, wParam, lParam, handled); break;
    case WM_SETFOCUS: result = OnSetFocus(message, wParam, lParam, handled); break;
    case WM_KILLFOCUS: result = OnKillFocus(message, wParam, lParam, handled); break;
    case WM_ERASEBKGND: result = 1; break;  // the host paints everything
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(message, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = 0; break;  // no system frame: the client area is the whole window
    case WM_NCHITTEST: result = OnNcHitTest(message, wParam, lParam, handled); break;
    // Nothing is drawn in the non-client area because the window has no system frame.
    case WM_NCPAINT: result = 0; break;
    case WM_NCACTIVATE: result = OnNcActivate(message, wParam, lParam, handled); break;
    case WM_KEYDOWN:
    // Key-down and character messages share one handler, so an override must check `message` to
    // tell them apart, as the Enter test does.
    case WM_CHAR: result = OnKeyDown(message, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(message, wParam, lParam, handled); break;
    // Every mouse message goes through OnMouseMessage, whose default passes it on so the host can
    // route it to its controls.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE: result = OnMouseMessage(message, wParam, lParam, handled); break;
    default: handled = false; break;
  }
  // A handler that ran a nested loop may have seen the window go: nothing
  // more of the dispatch runs then.
  if (handled || !IsWindowAlive()) return result;
  // Reset to true before the custom step: an override that never touches `handled` therefore stops
  // the message there, while the default below clears it.
  handled = true;
  result = HandleCustomMessage(message, wParam, lParam, handled);
  if (handled || !IsWindowAlive()) return result;
  // The host answers through `result` and returns true when it took the message.
  if (host_.HandleMessage(message, wParam, lParam, result)) return result;
  return Window::HandleMessage(message, wParam, lParam);
}

// By default no private message is claimed, so each one reaches the host and then the default
// procedure.
LRESULT SkinWindow::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

// `handled` is never cleared, so this handler's return value is the creation answer: 0 lets
// creation succeed and -1 makes it fail. The host is bound before the skin is built because
// building writes the skin's window attributes into it.
LRESULT SkinWindow::OnCreate(UINT, WPARAM, LPARAM, bool&) {
  DropSystemCaption();
  host_.Init(GetHWND());
  host_.AddMessageFilter(this);
  // A default path is set only when none was given: the module folder plus GetSkinFolder(), with a
  // backslash appended so file names can be joined directly. For example, a skin folder "skin"
  // gives the module folder followed by "skin\".
  if (GetResourcePath().empty()) {
    std::wstring folder = base::ModuleFolder(GetInstance()) + GetSkinFolder();
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    SetResourcePath(folder);
  }
  // Without its zip resource the window stays empty and uninitialised.
  if (GetResourceType() == SkinKind::ZipResource && !LoadSkinZipResource(GetResourceID(), L"ZIPRES")) return 0;
  std::unique_ptr<Control> root = BuildSkin(GetSkinFile());
  // Whatever OnSkinBuildFailed answers becomes the WM_CREATE result; the default of -1 fails the
  // creation.
  if (!root) return OnSkinBuildFailed();
  // The skin is attached before InitWindow so that a derived window can find its controls there.
  AttachSkin(std::move(root));
  InitWindow();
  return 0;
}

// The clip styles keep child and sibling windows out of this window's painting. SWP_FRAMECHANGED
// makes the system recalculate the frame under the new style. GetClientRect always answers left
// and top as 0, so the window is placed at its parent's origin with its former client size.
void SkinWindow::DropSystemCaption() {
  const HWND window = GetHWND();
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  SetWindowLongPtrW(window, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  RECT client;
  GetClientRect(window, &client);
  SetWindowPos(window, nullptr, client.left, client.top, client.right - client.left, client.bottom - client.top,
               SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool SkinWindow::LoadSkinZipResource(UINT id, const wchar_t* type) {
  const auto bytes = LoadResourceBytes(GetResourceModule(), id, type);
  // The && short-circuits, so SetSkinZip is called only when resource bytes were found.
  return bytes && SetSkinZip(bytes->data(), bytes->size());
}

std::unique_ptr<Control> SkinWindow::BuildSkin(const std::wstring& file) {
  const auto xml = ReadSkinFile(file);
  if (!xml) return nullptr;
  // Passing `this` as the factory lets BuildSkinTree ask CreateControl for any class it does not
  // build itself.
  return BuildSkinTree(*xml, host_, this);
}

void SkinWindow::AttachSkin(std::unique_ptr<Control> root) {
  // The skin's size is applied only when both sides are positive; SWP_NOMOVE keeps the position.
  // Because there is no frame, the window rectangle equals the skin size, 420 by 300 in the tests.
  if (const auto& size = host_.Attributes().size; size && size->cx > 0 && size->cy > 0) {
    SetWindowPos(GetHWND(), nullptr, 0, 0, size->cx, size->cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  host_.AttachRoot(std::move(root));
  // Registering as notifier is what routes "click" notifications to Notify and OnClick.
  host_.AddNotifier(this);
}

void SkinWindow::OnFinalMessage(HWND) {
  // Removes the filter added in OnCreate and the notifier added in AttachSkin, so the host keeps
  // no pointer to an object that may be deleted afterwards, as the self-deleting tests do.
  host_.RemoveMessageFilter(this);
  host_.RemoveNotifier(this);
  host_.Detach();
}

LRESULT SkinWindow::OnClose(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;  // the default window procedure destroys the window
  return 0;
}

LRESULT SkinWindow::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  // Embedded controls close while their windows still exist.
  host_.ReleaseRoot();
  handled = false;
  return 0;
}

LRESULT SkinWindow::OnSize(UINT, WPARAM wParam, LPARAM lParam, bool& handled) {
  // CreateRoundRectRgn leaves out the right and bottom edges, hence the +1. For a 420 by 300
  // client area with corners of 4,4, the region is 0,0,421,301. A minimized window, or a corner
  // value with any side of 0, gets no new region.
  const SkinSize corner = host_.Attributes().roundCorner;
  if (wParam != SIZE_MINIMIZED && corner.cx > 0 && corner.cy > 0) {
    HRGN region = CreateRoundRectRgn(0, 0, LOWORD(lParam) + 1, HIWORD(lParam) + 1, corner.cx, corner.cy);
    SetWindowRgn(GetHWND(), region, TRUE);  // the window owns the region now
  }
  handled = false;  // the host lays the controls out
  return 0;
}

LRESULT SkinWindow::OnSetFocus(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

LRESULT SkinWindow::OnKillFocus(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

// `handled` stays true, so only the skin's limits are applied; a limit the skin omits keeps the
// value the system filled in.
LRESULT SkinWindow::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool&) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  const WindowAttributes& a = host_.Attributes();
  if (a.minInfo) info->ptMinTrackSize = POINT{a.minInfo->cx, a.minInfo->cy};
  if (a.maxInfo) info->ptMaxTrackSize = POINT{a.maxInfo->cx, a.maxInfo->cy};
  return 0;
}

// Work is done in client coordinates. Resize borders exist only while the window is not maximized.
// Corners are tested before edges, so a point inside two bands gets the corner code. In the 420 by
// 300 test window, (418,298) lies in both the right band and the bottom band and gives
// HTBOTTOMRIGHT.
LRESULT SkinWindow::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(GetHWND(), &point);
  RECT client;
  GetClientRect(GetHWND(), &client);
  const WindowAttributes& a = host_.Attributes();
  if (!IsZoomed(GetHWND())) {
    const SkinRect& box = a.sizeBox;
    const bool left = point.x < client.left + box.left, right = point.x >= client.right - box.right;
    const bool top = point.y < client.top + box.top, bottom = point.y >= client.bottom - box.bottom;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }
  // Left and right are insets from the sides, but caption.bottom is measured from the top. A
  // caption of "0,0,0,340" therefore makes the top 340 pixels, across the full width, a drag band.
  const SkinRect& caption = a.caption;
  if (point.x >= client.left + caption.left && point.x < client.right - caption.right &&
      point.y >= client.top + caption.top && point.y < client.top + caption.bottom) {
    const Control* over = host_.FindControlAt(point);
    // A control that takes the mouse, such as a button, keeps its point as client so it stays
    // clickable; empty space and labels drag the window.
    if (!over || !over->TakesMouse()) return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT SkinWindow::OnNcActivate(UINT, WPARAM, LPARAM, bool& handled) {
  // Only when the window is minimized is the message passed on; otherwise TRUE is answered here.
  if (IsIconic(GetHWND())) handled = false;
  return TRUE;  // no system frame to repaint
}

LRESULT SkinWindow::OnKeyDown(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

LRESULT SkinWindow::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // The low four bits of a system command are used by the system, hence the mask. Answering here
  // without passing on keeps the default procedure from sending its own WM_CLOSE as well.
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    // Closing from the system menu or Alt+F4 gives the close code 0.
    SendMessage(WM_CLOSE, 0, 0);
    return 0;
  }
  handled = false;
  return 0;
}

LRESULT SkinWindow::OnMouseMessage(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;  // the host routes the mouse to its controls
  return 0;
}

void SkinWindow::Notify(const Notification& notification) {
  // Every other notification type is ignored.
  if (notification.type == L"click") OnClick(notification);
}

void SkinWindow::OnClick(const Notification& notification) {
  // The sender may be null. A "closebtn" click closes with code 1, which the modal test sees as
  // ShowModal's answer.
  if (notification.sender && notification.sender->GetName() == L"closebtn") Close(1);
}

bool SkinWindow::FilterMessage(const MSG& message) {
  // Returning true consumes the Escape key-down so it is never dispatched. The host's filters also
  // see messages of child windows, so Escape pressed in a child window closes this one too.
  if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
    Close(1);
    return true;
  }
  return false;
}

}  // namespace ui
