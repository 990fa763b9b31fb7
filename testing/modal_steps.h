// Runs test steps from inside the modal loop of the calling thread: each step
// is a thread timer, dispatched by whatever loop runs when it is due.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <windows.h>

class ModalSteps {
 public:
  // Runs `step` once, `delayMs` from now, on this thread.
  static void After(UINT delayMs, std::function<void()> step) {
    const UINT_PTR id = SetTimer(nullptr, 0, delayMs, &ModalSteps::OnTimer);
    Pending()[id] = std::move(step);
  }

  // Runs `action` once `ready` holds, checked every 20 ms by whatever loop
  // runs; gives up after `tries` checks.
  static void When(std::function<bool()> ready, std::function<void()> action, int tries = 250) {
    After(20, [ready = std::move(ready), action = std::move(action), tries]() mutable {
      if (ready())
        action();
      else if (tries > 1)
        When(std::move(ready), std::move(action), tries - 1);
    });
  }

  // Drops the steps not run yet.
  static void CancelAll() {
    for (auto& [id, step] : Pending()) KillTimer(nullptr, id);
    Pending().clear();
  }

 private:
  static std::map<UINT_PTR, std::function<void()>>& Pending() {
    static thread_local std::map<UINT_PTR, std::function<void()>> pending;
    return pending;
  }

  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto it = Pending().find(id);
    if (it == Pending().end()) return;
    auto step = std::move(it->second);
    Pending().erase(it);
    step();
  }
};

// The windows of this thread with that class, in z order (topmost first).
struct ThreadWindowSearch {
  const wchar_t* className;
  std::vector<HWND> found;

  static BOOL CALLBACK Visit(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<ThreadWindowSearch*>(context);
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    if (lstrcmpW(name, search->className) == 0) search->found.push_back(window);
    return TRUE;
  }
};

inline std::vector<HWND> ThreadWindows(const wchar_t* className) {
  ThreadWindowSearch search{className, {}};
  EnumThreadWindows(GetCurrentThreadId(), &ThreadWindowSearch::Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
