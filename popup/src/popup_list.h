// The process-wide list of open popups, guarded by one lock. Each entry knows
// its popup's window once that exists. Closing all popups posts WM_CLOSE (0)
// to the listed windows; a popup listed before its window exists keeps the
// request and gets it as soon as its window is recorded. An entry leaves the
// list only when its popup's window is gone. Other threads only ever read the
// window handles kept here, never a popup object.
#pragma once

#include <cstddef>

#include <windows.h>

class CDemoWnd;

namespace popup {

void AddPopup(const CDemoWnd* popup);
// Records the popup's window; a close asked for before it existed is posted now.
void SetPopupWindow(const CDemoWnd* popup, HWND window);
// Called once the popup's window is gone (or was never made).
void RemovePopup(const CDemoWnd* popup);
void CloseAllPopups();
std::size_t PopupCount();

}  // namespace popup
