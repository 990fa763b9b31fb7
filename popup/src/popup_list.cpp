#include "popup_list.h"

#include <algorithm>
#include <vector>

#include "base/srw_lock.h"

namespace popup {
namespace {

struct Entry {
  const CDemoWnd* popup;
  HWND window;
  bool closeAsked;  // before the window existed
};

// A system lock: nothing for the library's unload to end (base/srw_lock.h).
constinit base::SrwLock gListLock;

std::vector<Entry>& List() {
  static std::vector<Entry> list;
  return list;
}

}  // namespace

void AddPopup(const CDemoWnd* popup) {
  const auto guard = gListLock.lock_exclusive();
  List().push_back({popup, nullptr, false});
}

void SetPopupWindow(const CDemoWnd* popup, HWND window) {
  const auto guard = gListLock.lock_exclusive();
  for (Entry& entry : List()) {
    if (entry.popup != popup) continue;
    entry.window = window;
    if (entry.closeAsked) PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

void RemovePopup(const CDemoWnd* popup) {
  const auto guard = gListLock.lock_exclusive();
  std::erase_if(List(), [popup](const Entry& entry) { return entry.popup == popup; });
}

void CloseAllPopups() {
  const auto guard = gListLock.lock_exclusive();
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
  const auto guard = gListLock.lock_shared();
  return List().size();
}

}  // namespace popup
