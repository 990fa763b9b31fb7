#include "popup_list.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace popup {
namespace {

struct Entry {
  const CDemoWnd* popup;
  HWND window;
  bool closeAsked;  // before the window existed
};

std::mutex& ListLock() {
  static std::mutex lock;
  return lock;
}

std::vector<Entry>& List() {
  static std::vector<Entry> list;
  return list;
}

}  // namespace

void AddPopup(const CDemoWnd* popup) {
  std::lock_guard guard(ListLock());
  List().push_back({popup, nullptr, false});
}

void SetPopupWindow(const CDemoWnd* popup, HWND window) {
  std::lock_guard guard(ListLock());
  for (Entry& entry : List()) {
    if (entry.popup != popup) continue;
    entry.window = window;
    if (entry.closeAsked) PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

void RemovePopup(const CDemoWnd* popup) {
  std::lock_guard guard(ListLock());
  std::erase_if(List(), [popup](const Entry& entry) { return entry.popup == popup; });
}

void CloseAllPopups() {
  std::lock_guard guard(ListLock());
  // Entries stay: a popup still being created must get this close once its
  // window exists, and only its own call knows when the window is gone.
  for (Entry& entry : List()) {
    if (!entry.window) {
      entry.closeAsked = true;
    } else if (IsWindow(entry.window)) {
      PostMessageW(entry.window, WM_CLOSE, 0, 0);
    }
  }
}

std::size_t PopupCount() {
  std::lock_guard guard(ListLock());
  return List().size();
}

}  // namespace popup
