// A visible, unowned top-level window of the test process for the scope: what
// FindMainWindow takes as the game's main window.
#pragma once

#include <windows.h>

class ScopedMainWindow {
 public:
  ScopedMainWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QoNetTestMainWindow";
    RegisterClassW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, wc.lpszClassName, L"game", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                              nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~ScopedMainWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  ScopedMainWindow(const ScopedMainWindow&) = delete;
  ScopedMainWindow& operator=(const ScopedMainWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};
