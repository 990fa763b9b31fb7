#include "flows/login_timer.h"

#include <string>
#include <utility>

#include "base/unique_any.h"
#include "session/debug_log.h"
#include "session/system_helpers.h"

namespace {

LoginTimerState gTimer;

// A reference on this library for as long as its timer is armed: a game that
// frees the library without QO_EXIT leaves it mapped, so the next WM_TIMER
// still finds the procedure (as the hall link's thread holds it while it runs).
// Empty at any unload, as the reference would have kept the library loaded
// (base/srw_lock.h says why its end is harmless at the process's end).
base::unique_hmodule gHold;

HMODULE ModuleOfThisCode(DWORD flags) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | flags,
                     static_cast<LPCWSTR>(reinterpret_cast<const void*>(&ArmLoginTimer)), &module);
  return module;
}

// NULL when this code is linked into the program itself: nothing to hold.
HMODULE HoldThisLibrary() {
  const HMODULE self = ModuleOfThisCode(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
  if (self == nullptr || self == GetModuleHandleW(nullptr)) return nullptr;
  return ModuleOfThisCode(0);
}

}  // namespace

void ArmLoginTimer(UINT elapseMs, TIMERPROC proc) {
  // Taken before the replaced timer's hold is dropped: the count never dips.
  base::unique_hmodule hold(HoldThisLibrary());
  StopLoginTimer();
  HWND window = FindMainWindow();
  const UINT_PTR result = SetTimer(window, SDK_TIMER_ID, elapseMs, proc);
  if (result == 0) {
    WriteLog("SetTimer failed: " + std::to_string(GetLastError()));
    return;
  }
  gTimer = {true, window, window != nullptr ? SDK_TIMER_ID : result, elapseMs, proc};
  gHold = std::move(hold);
}

void StopLoginTimer() {
  if (!gTimer.armed) return;
  KillTimer(gTimer.window, gTimer.id);
  gTimer = {};
  // Only exports stop the timer, and a game calls an export while it holds the
  // library itself: this is never the last reference, so the library's code
  // that runs after it is still there.
  gHold.reset();
}

LoginTimerState CurrentLoginTimer() { return gTimer; }
