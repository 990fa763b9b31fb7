/*
 * Gives the current time as 100 ns ticks since 1970, from the system clock or from a function a
 * test installs.
 */
#include "session/system_clock.h"

#include <windows.h>

namespace {

// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr int64_t kEpochDifference = 116444736000000000LL;

// A function-local static, so the test hook exists before any caller, whatever the order of static
// initialisation.
std::function<int64_t()>& TestClock() {
  static std::function<int64_t()> clock;
  return clock;
}

}  // namespace

int64_t NowTicksSince1970() {
  if (TestClock()) return TestClock()();
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks;
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  // FILETIME counts from 1601; subtracting the epoch difference moves the count to 1970.
  return static_cast<int64_t>(ticks.QuadPart) - kEpochDifference;
}

void SetClockForTest(std::function<int64_t()> clock) { TestClock() = std::move(clock); }
