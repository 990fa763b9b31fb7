// The library's clock for periodic checks: system time in 100 ns units since
// 1970, replaceable in tests so that an hour need not pass.
#pragma once

#include <cstdint>
#include <functional>

int64_t NowTicksSince1970();

// Tests only: an empty function restores the system clock.
void SetClockForTest(std::function<int64_t()> clock);
