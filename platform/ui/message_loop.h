// The thread's message loops. Before a message is dispatched, the message
// filters of the skin window it belongs to see it, also when it is meant for a
// child window such as the browser's own window (so Esc pressed inside the page
// reaches the window's filter).
#pragma once

#include <windows.h>

namespace ui {

// True when a filter took the message (do not dispatch it).
bool PreTranslateMessage(const MSG& message);

// Translates and dispatches until WM_QUIT; answers its exit code.
int RunMessageLoop();

}  // namespace ui
