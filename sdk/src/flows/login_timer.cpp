#include "flows/login_timer.h"

#include <string>

#include "session/debug_log.h"
#include "session/system_helpers.h"

namespace {

LoginTimerState gTimer;

}  // namespace

void ArmLoginTimer(UINT elapseMs, TIMERPROC proc) {
  StopLoginTimer();
  HWND window = FindMainWindow();
  const UINT_PTR result = SetTimer(window, SDK_TIMER_ID, elapseMs, proc);
  if (result == 0) {
    WriteLog("SetTimer failed: " + std::to_string(GetLastError()));
    return;
  }
  gTimer = {true, window, window != nullptr ? SDK_TIMER_ID : result, elapseMs, proc};
}

void StopLoginTimer() {
  if (!gTimer.armed) return;
  KillTimer(gTimer.window, gTimer.id);
  gTimer = {};
}

LoginTimerState CurrentLoginTimer() { return gTimer; }
