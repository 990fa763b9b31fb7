// The one periodic check of a login: timer 1 on the game's main window. The
// (window, id) that SetTimer gave is remembered, so that exactly that timer is
// killed before re-arming and at exit, also when there was no main window and
// the system chose the id. While it is armed the library holds a reference on
// itself, so it is never unmapped under its own timer procedure.
#pragma once

#include <windows.h>

inline constexpr UINT_PTR SDK_TIMER_ID = 1;

// Kills the remembered timer, then sets timer 1 on FindMainWindow() (a thread
// timer when there is none).
void ArmLoginTimer(UINT elapseMs, TIMERPROC proc);

// Kills the remembered timer, if any, and drops the library's hold. Called
// only from exports (the game holds the library while it calls one).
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
