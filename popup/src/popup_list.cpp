#include "popup_list.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace popup {
namespace {

struct Entry {
  const CDemoWnd* popup;
  HWND window;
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
  List().push_back({popup, nullptr});
}

void SetPopupWindow(const CDemoWnd* popup, HWND window) {
  std::lock_guard guard(ListLock());
  for (Entry& entry : List()) {
    if (entry.popup == popup) entry.window = window;
  }
}

void RemovePopup(const CDemoWnd* popup) {
  std::lock_guard guard(ListLock());
  std::erase_if(List(), [popup](const Entry& entry) { return entry.popup == popup; });
}

void CloseAllPopups() {
  std::lock_guard guard(ListLock());
  for (const Entry& entry : List()) {
    if (entry.window && IsWindow(entry.window)) PostMessageW(entry.window, WM_CLOSE, 0, 0);
  }
  List().clear();
}

std::size_t PopupCount() {
  std::lock_guard guard(ListLock());
  return List().size();
}

}  // namespace popup
