// The small interfaces that tie controls, their host and the window together:
// notifications from controls, filters that see messages before they are
// dispatched, and the factory the skin builder asks for classes it does not know.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace ui {

class Control;

// What a control reports to the window, e.g. type "click" with its sender.
struct Notification {
  std::wstring type;
  Control* sender = nullptr;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  POINT mouse{};
  DWORD timestamp = 0;
};

class NotifyListener {
 public:
  virtual void Notify(const Notification& notification) = 0;

 protected:
  ~NotifyListener() = default;
};

// Sees every message of the thread's loop meant for the host window or one of
// its child windows (such as a browser's own window) before it is dispatched.
class MessageFilter {
 public:
  // True when the message is taken and must not be dispatched.
  virtual bool FilterMessage(const MSG& message) = 0;

 protected:
  ~MessageFilter() = default;
};

// Asked by the skin builder for every element class it does not know; null
// means the element is skipped.
class ControlFactory {
 public:
  virtual Control* CreateControl(std::wstring_view className) = 0;

 protected:
  ~ControlFactory() = default;
};

}  // namespace ui
