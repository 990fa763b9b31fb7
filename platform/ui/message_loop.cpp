#include "message_loop.h"

#include "control_host.h"

namespace ui {

bool PreTranslateMessage(const MSG& message) {
  // From the window the message is for up through its parents: a key pressed
  // in an embedded control's window still reaches the skin window's filters.
  for (HWND window = message.hwnd; window; window = GetAncestor(window, GA_PARENT)) {
    if (ControlHost* host = ControlHost::FromWindow(window); host && host->FilterMessage(message)) return true;
    if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) break;
  }
  return false;
}

int RunMessageLoop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!PreTranslateMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

}  // namespace ui
