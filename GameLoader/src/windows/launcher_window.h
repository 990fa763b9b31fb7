// The base of the launcher's windows: the skin comes from the program's zip
// resource, a skin that cannot be built ends the program with a box, and a
// window with a popup open over it makes that popup shake when clicked.
#pragma once

#include <windows.h>

#include "ui/skin_window.h"

// Resource id of the skin zip (type "ZIPRES") shared by every launcher window.
constexpr UINT kSkinResourceId = 130;
constexpr wchar_t kSkinResourceType[] = L"ZIPRES";

class LauncherWindow : public ui::SkinWindow {
 protected:
  ui::SkinKind GetResourceType() const override { return ui::SkinKind::ZipResource; }
  UINT GetResourceID() const override { return kSkinResourceId; }

  // The skin zip resource becomes the process's memory zip (the toolkit's
  // creation step); without it the window stays empty and InitWindow is not
  // called. A skin file the zip does not hold cannot happen in a good build:
  // the launcher shows "加载资源失败！" with the file's name and ends with 1.
  LRESULT OnSkinBuildFailed() override;
  // Popup pairing and shaking, then the toolkit's dispatch.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The timer callback of a shaking popup: eight one-pixel moves, alternately
// up-left and down-right, back where it began.
void CALLBACK ShakeTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
