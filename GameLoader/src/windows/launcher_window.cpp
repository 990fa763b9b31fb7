#include "windows/launcher_window.h"

#include "core/launcher_messages.h"

namespace {

constexpr UINT kShakePeriodMs = 80;
constexpr int kShakeMoves = 8;

// Shared by every launcher window of the process (UI thread only). Handles of
// closed popups are recognised by no longer being windows.
struct PopupPairing {
  HWND current = nullptr;
  HWND previous = nullptr;
  int shakeCount = 0;
  HWND shaken = nullptr;
};
PopupPairing g_pairing;

bool OwnedBy(HWND popup, HWND owner) {
  return IsWindow(popup) && GetWindow(popup, GW_OWNER) == owner;
}

void MoveBy(HWND window, int dx, int dy) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // Popups are top-level windows: screen coordinates are their position.
  SetWindowPos(window, nullptr, rect.left + dx, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void CALLBACK ShakeTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD) {
  if (message != WM_TIMER || !IsWindow(window)) return;
  g_pairing.shaken = window;
  if (timerId != TIMER_SHAKE) return;
  ++g_pairing.shakeCount;
  if (g_pairing.shakeCount % 2 == 1)
    MoveBy(window, -1, -1);
  else
    MoveBy(window, 1, 1);
  if (g_pairing.shakeCount >= kShakeMoves) {
    g_pairing.shakeCount = 0;
    ::ShowWindow(window, SW_SHOW);
    KillTimer(window, TIMER_SHAKE);
  }
}

LRESULT LauncherWindow::OnSkinBuildFailed() {
  MessageBoxW(nullptr, L"加载资源失败！", GetSkinFile().c_str(), MB_ICONERROR);
  ExitProcess(1);
}

LRESULT LauncherWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND self = GetHWND();
  switch (message) {
    case WM_SETCURSOR:
      // Also arrives while the window is disabled under its popup.
      if (HIWORD(lParam) == WM_LBUTTONDOWN) {
        if (OwnedBy(g_pairing.current, self)) {
          ::SendMessageW(g_pairing.current, WM_SHAKE_POPUP, 0, 0);
        } else if (OwnedBy(g_pairing.previous, self)) {
          ::SendMessageW(IsWindow(g_pairing.current) ? g_pairing.current : g_pairing.previous, WM_SHAKE_POPUP, 0, 0);
        }
      }
      break;
    case WM_REGISTER_POPUP:
      if (g_pairing.current && IsWindow(g_pairing.current)) g_pairing.previous = g_pairing.current;
      g_pairing.current = reinterpret_cast<HWND>(lParam);
      return 0;
    case WM_SHAKE_POPUP:
      if (g_pairing.current) KillTimer(g_pairing.current, TIMER_SHAKE);
      if (g_pairing.previous) KillTimer(g_pairing.previous, TIMER_SHAKE);
      // An interrupted shake would otherwise leave the popup one pixel off.
      if (g_pairing.shakeCount % 2 == 1 && IsWindow(g_pairing.shaken)) MoveBy(g_pairing.shaken, 1, 1);
      g_pairing.shakeCount = 0;
      SetTimer(self, TIMER_SHAKE, kShakePeriodMs, ShakeTimerProc);
      return 0;
    default:
      break;
  }
  return SkinWindow::HandleMessage(message, wParam, lParam);
}
