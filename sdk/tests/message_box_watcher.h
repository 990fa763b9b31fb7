// Dismisses the next message box of this process from a helper thread and
// keeps its caption and text, so code that shows a blocking box can be tested.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <windows.h>

struct SeenMessageBox {
  std::wstring caption;
  std::wstring text;
};

class MessageBoxWatcher {
 public:
  MessageBoxWatcher() : thread_([this] { Watch(); }) {}
  ~MessageBoxWatcher() { Finish(); }
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  // Stops watching and answers the box dismissed, if any.
  std::optional<SeenMessageBox> Finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  static BOOL CALLBACK FindBox(HWND window, LPARAM context) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (pid != GetCurrentProcessId() || std::wstring(className) != L"#32770" || !IsWindowVisible(window)) {
      return TRUE;
    }
    *reinterpret_cast<HWND*>(context) = window;
    return FALSE;
  }

  void Watch() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      HWND box = nullptr;
      EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
      if (box != nullptr) {
        SeenMessageBox seen;
        wchar_t buffer[1024] = {};
        GetWindowTextW(box, buffer, 1024);
        seen.caption = buffer;
        buffer[0] = L'\0';
        GetDlgItemTextW(box, 0xFFFF, buffer, 1024);  // the box's text control
        seen.text = buffer;
        seen_ = seen;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::atomic<bool> stop_{false};
  std::optional<SeenMessageBox> seen_;
  std::thread thread_;
};
