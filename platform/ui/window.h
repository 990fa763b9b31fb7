// A Win32 window bound to a C++ object: class registration, a window procedure
// that reaches the object (attached at WM_NCCREATE), creation, centring and the
// modal loop.
//
// A handler may run a nested message loop (a message box, a modal window, a
// tracked menu, the system's move loop) in which the window is destroyed. The
// window procedure counts the messages of the window it is inside; the final
// call (OnFinalMessage, where an object may delete itself) waits until the
// outermost of them returns, so the object outlives every handler on the
// stack. After a nested loop a handler checks IsWindowAlive() before it goes on.
#pragma once

#include <windows.h>

namespace ui {

class Window {
 public:
  Window() = default;
  // A window still alive is destroyed without reaching this object again.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND GetHWND() const { return hwnd_; }
  // False from the window's WM_NCDESTROY on (also while the object waits for
  // its final call). What a handler checks after a nested loop.
  bool IsWindowAlive() const { return hwnd_ != nullptr; }
  operator HWND() const { return hwnd_; }

  // Registers the class on first use. Null when the window could not be made
  // (WM_CREATE answered -1, for example): the window is then already gone,
  // OnFinalMessage was not called and the object stays the caller's.
  HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU menu = nullptr);
  // Over the owner, or in the middle of the monitor's work area without one.
  void CenterWindow();
  void ShowWindow(bool show = true, bool takeFocus = true);
  // Posts WM_CLOSE with the code as wParam; a modal loop returns it.
  void Close(UINT code = 1);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Shows the window (SW_SHOWNORMAL), disables its owner and dispatches the
  // thread's messages until the window is gone or WM_QUIT arrives (posted
  // again on the way out). Answers the wParam of the last WM_CLOSE the window
  // handled, 0 without one. Nested calls return inner first. The object may
  // delete itself on its last message: nothing of it is touched after that.
  UINT ShowModal();

 protected:
  virtual const wchar_t* GetWindowClassName() const = 0;
  virtual UINT GetClassStyle() const { return CS_DBLCLKS; }
  // Every message of the window, from WM_NCCREATE to WM_NCDESTROY.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // After the window's last message, once no message of the window is being
  // handled any more; the handle is no longer valid. A window that owns itself
  // deletes itself here.
  virtual void OnFinalMessage(HWND window) {}

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool RegisterWindowClass();
  // Leaves one message (or the creation); makes the final call when that was
  // the outermost and the window is gone. `this` may be deleted afterwards.
  void LeaveMessage(HWND window, bool finalize = true);

  HWND hwnd_ = nullptr;
  UINT* closeCode_ = nullptr;  // the running modal loop's result
  int messagesInside_ = 0;     // messages of this window being handled, nested ones included
  bool finalPending_ = false;  // destroyed while inside a message: the final call waits
};

}  // namespace ui
