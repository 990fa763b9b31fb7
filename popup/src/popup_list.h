// The process-wide list of open popups, guarded by one mutex. Each entry knows
// its popup's window once that exists; closing all popups posts WM_CLOSE (0)
// to the listed windows and empties the list. Other threads only ever read the
// window handles kept here, never a popup object.
#pragma once

#include <cstddef>

#include <windows.h>

class CDemoWnd;

namespace popup {

void AddPopup(const CDemoWnd* popup);
// Records the popup's window, if its entry is still listed.
void SetPopupWindow(const CDemoWnd* popup, HWND window);
void RemovePopup(const CDemoWnd* popup);
void CloseAllPopups();
std::size_t PopupCount();

}  // namespace popup
