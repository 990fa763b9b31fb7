// What the two exports do: show one popup modally on the calling thread and
// answer its close code; close every open popup.
#pragma once

#include <memory>

#include "demo_wnd.h"

namespace popup {

// 1: closed by "closebtn" or Escape; 0: closed by CloseAllPopups, another way
// (the system menu), or the window could not be made.
unsigned ShowPopupWindow(const wchar_t* url, const wchar_t* labelText, int width, int height);

// Lists, creates, centres and runs one popup; the object is freed when its
// call returns, its list entry removed under the lock first.
unsigned RunPopup(std::unique_ptr<CDemoWnd> popup);

}  // namespace popup
