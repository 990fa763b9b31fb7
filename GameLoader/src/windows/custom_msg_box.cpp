/*
 * Runs a modal message box over its owner with a local message loop. ShowCustomMsgBox disables the
 * owner, registers the box with it through WM_REGISTER_POPUP, and pumps messages until the box
 * window is gone. The result comes from the wParam of the box's WM_CLOSE. OnClick turns a click on
 * either button, through CustomMsgBoxClick, into that WM_CLOSE and, where asked, one for the
 * owner.
 */
#include "windows/custom_msg_box.h"

#include <memory>

#include "core/launcher_messages.h"
#include "main_window/message_box_rules.h"
#include "ui/message_loop.h"

void CustomMsgBox::InitWindow() {
  m_pBtnClose = FindControl(L"btnClose");
  m_pBtnOk = FindControl(L"btnOk");
}

void CustomMsgBox::OnClick(const ui::Notification& notification) {
  // Only the box's own two buttons count, not another control of that name.
  if (!notification.sender || (notification.sender != m_pBtnClose && notification.sender != m_pBtnOk)) return;
  const auto click = CustomMsgBoxClick(notification.sender->GetName(), m_bCloseOwner);
  if (!click) return;
  const HWND self = GetHWND();
  const HWND owner = GetWindow(self, GW_OWNER);
  // Posted rather than sent, so the code travels through the queue, where ShowCustomMsgBox's loop
  // reads it before dispatch.
  if (IsWindow(self)) ::PostMessageW(self, WM_CLOSE, click->boxCode, 0);
  // The owner's close carries wParam 0.
  if (click->closeOwner) ::PostMessageW(owner, WM_CLOSE, 0, 0);
}

int ShowCustomMsgBox(HWND owner, const std::wstring& text) {
  auto box = std::make_unique<CustomMsgBox>();
  const HWND window = box->Create(owner, L"CustomMsgBox", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
  // A box that could not be created returns 0, the same as kMsgBoxOther.
  if (!window) return 0;
  if (!text.empty()) {
    if (ui::Control* label = box->FindControl(L"labelTip")) label->SetText(text);
  }
  box->CenterWindow();
  const HWND boxOwner = GetWindow(window, GW_OWNER);
  ::ShowWindow(window, SW_SHOWNORMAL);
  // The owner is enabled again both when the box's WM_CLOSE is seen and after the loop, so every
  // way out leaves it enabled.
  EnableWindow(boxOwner, FALSE);
  ::SendMessageW(boxOwner, WM_REGISTER_POPUP, 0, reinterpret_cast<LPARAM>(window));

  int code = 0;
  bool quit = false;
  WPARAM quitCode = 0;
  while (IsWindow(window)) {
    MSG message{};
    // Takes messages for every window of the thread, so the owner and other windows are still
    // served while the box is up.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      quit = true;
      // The quit code is kept and posted again after cleanup, so the outer loop ends as well.
      quitCode = message.wParam;
      break;
    }
    // An error (-1) ends the loop, but no quit is posted again.
    if (got == -1) break;
    if (message.message == WM_CLOSE && message.hwnd == window) {
      // The code is read off the message before dispatch: btnOk posts 1, so the box returns 1. If
      // the window goes without such a message, the code stays 0.
      code = static_cast<int>(message.wParam);
      // The owner is enabled before the box is destroyed, so it can take the activation back.
      EnableWindow(boxOwner, TRUE);
      SetFocus(boxOwner);
    }
    // The toolkit's pre-translation looks at each message first; a true answer means the message
    // was handled and is not dispatched.
    if (!ui::PreTranslateMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  EnableWindow(boxOwner, TRUE);
  SetFocus(boxOwner);
  // A quit can end the loop while the box still stands: take the window down
  // before its object goes.
  if (IsWindow(window)) DestroyWindow(window);
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  return code;
}
