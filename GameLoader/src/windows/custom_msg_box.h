// The launcher's own modal message box: a title, a text, OK and close buttons.
#pragma once

#include <string>

#include <windows.h>

#include "ui/button.h"
#include "windows/launcher_window.h"

class CustomMsgBox : public LauncherWindow {
 public:
  // OK closes the owner too when this is true; the close button always does.
  bool m_bCloseOwner = true;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"CustomMsgBoxClass"; }
  std::wstring GetSkinFile() const override { return L"CustomMsgBox.xml"; }
  void InitWindow() override;
  // A double click on the caption does not maximise the box.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    return message == WM_NCLBUTTONDBLCLK ? 0 : LauncherWindow::HandleMessage(message, wParam, lParam);
  }
  void OnClick(const ui::Notification& notification) override;

 private:
  ui::Control* m_pBtnClose = nullptr;
  ui::Control* m_pBtnOk = nullptr;
};

// Shows the box over `owner` (disabled meanwhile, and shaking the box when
// clicked) and runs its loop. Answers 1 for OK, 8 for the close button, 0 when
// the box ended otherwise. A WM_QUIT met inside is posted again for the
// outer loop, after the box window is gone.
int ShowCustomMsgBox(HWND owner, const std::wstring& text);
