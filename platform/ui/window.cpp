#include "window.h"

#include "message_loop.h"
#include "skin_resources.h"

namespace ui {

Window::~Window() {
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool Window::RegisterWindowClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  const HINSTANCE instance = GetInstance();
  if (GetClassInfoExW(instance, GetWindowClassName(), &wc)) return true;
  wc.style = GetClassStyle();
  wc.lpfnWndProc = &Window::WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = GetWindowClassName();
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND Window::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                    HMENU menu) {
  if (!RegisterWindowClass()) return nullptr;
  // hwnd_ is set at WM_NCCREATE and cleared again if creation fails. Creation
  // counts as a message: a window gone before it returns gets no final call.
  ++messagesInside_;
  CreateWindowExW(exStyle, GetWindowClassName(), title, style, x, y, cx, cy, parent, menu, GetInstance(), this);
  LeaveMessage(nullptr, false);
  return hwnd_;
}

void Window::CenterWindow() {
  if (!IsWindow(hwnd_)) return;
  RECT window;
  GetWindowRect(hwnd_, &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT area = monitor.rcWork;
  RECT center = area;
  const HWND owner = GetWindow(hwnd_, GW_OWNER);
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &center);
  const LONG width = window.right - window.left, height = window.bottom - window.top;
  LONG left = (center.left + center.right - width) / 2;
  LONG top = (center.top + center.bottom - height) / 2;
  // Keep the window inside the work area.
  if (left + width > area.right) left = area.right - width;
  if (top + height > area.bottom) top = area.bottom - height;
  if (left < area.left) left = area.left;
  if (top < area.top) top = area.top;
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::ShowWindow(bool show, bool takeFocus) {
  if (!IsWindow(hwnd_)) return;
  ::ShowWindow(hwnd_, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void Window::Close(UINT code) {
  if (IsWindow(hwnd_)) ::PostMessageW(hwnd_, WM_CLOSE, code, 0);
}

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(hwnd_, message, wParam, lParam);
}

BOOL Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(hwnd_, message, wParam, lParam);
}

UINT Window::ShowModal() {
  const HWND window = hwnd_;
  if (!IsWindow(window)) return 0;
  UINT code = 0;
  closeCode_ = &code;
  const HWND owner = GetWindow(window, GW_OWNER);
  ::ShowWindow(window, SW_SHOWNORMAL);
  if (owner) EnableWindow(owner, FALSE);
  MSG message{};
  bool quit = false;
  while (IsWindow(window)) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      quit = got == 0;
      break;
    }
    // Give the owner back before the window goes, so the focus returns to it.
    if (message.message == WM_CLOSE && message.hwnd == window && owner) {
      EnableWindow(owner, TRUE);
      SetFocus(owner);
    }
    if (!PreTranslateMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (owner) EnableWindow(owner, TRUE);
  // Still a window (the loop ended on WM_QUIT): the object is alive.
  if (IsWindow(window)) closeCode_ = nullptr;
  if (quit) PostQuitMessage(static_cast<int>(message.wParam));
  return code;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(window, message, wParam, lParam);

  // The close code is the one of the WM_CLOSE the window handles, posted or sent.
  if (message == WM_CLOSE && self->closeCode_) *self->closeCode_ = static_cast<UINT>(wParam);
  ++self->messagesInside_;
  LRESULT result = 0;
  try {
    result = self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    // An exception must not unwind into the system's dispatch (through frames
    // of user32 that know nothing of it): the message gets its default
    // handling instead. The toolkit keeps no log of its own.
    result = DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->closeCode_ = nullptr;
    self->finalPending_ = true;
  }
  self->LeaveMessage(window);
  return result;
}

void Window::LeaveMessage(HWND window, bool finalize) {
  if (--messagesInside_ > 0 || !finalPending_) return;
  finalPending_ = false;
  if (finalize) OnFinalMessage(window);
}

}  // namespace ui
