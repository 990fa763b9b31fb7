// The one periodic check of a login: timer 1 on the game's main window. The
// (window, id) that SetTimer gave is remembered, so that exactly that timer is
// killed before re-arming and at exit, also when there was no main window and
// the system chose the id.
#pragma once

#include <windows.h>

inline constexpr UINT_PTR SDK_TIMER_ID = 1;

// Kills the remembered timer, then sets timer 1 on FindMainWindow() (a thread
// timer when there is none).
void ArmLoginTimer(UINT elapseMs, TIMERPROC proc);

// Kills the remembered timer, if any.
void StopLoginTimer();

// Tests only: what is armed now (armed false when nothing is).
struct LoginTimerState {
  bool armed = false;
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapseMs = 0;
  TIMERPROC proc = nullptr;
};
LoginTimerState CurrentLoginTimer();
