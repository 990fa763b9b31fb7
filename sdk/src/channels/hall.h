// The QQ Game hall's driver (channel 1): the launch's extra information as the
// channel data, the hall link after a good init answer, the hourly check that
// the hall's login still holds, and the hall's own pay dialog. The driver
// owns the link.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "channels/channel_driver.h"

extern const ChannelDriver kHallDriver;

// Time in 100 ns units since 1970.
inline constexpr int64_t kTicksPerHour = 36000000000LL;

// The login check is due when at least a whole hour has passed since the last
// good check.
constexpr bool IsLoginCheckDue(int64_t now, int64_t lastCheck) { return (now - lastCheck) / kTicksPerHour > 0; }

// The hall pay page's host: [setting] hall_pay_host, else the build's default.
std::string HallPayHost();

// Tests only: hands the hall's dialog command to `open` instead of the shell
// (Wine's shell cannot pass on a link above about 600 characters); an empty
// function restores the shell.
void SetHallCommandOpenerForTest(std::function<void(const std::wstring&)> open);
