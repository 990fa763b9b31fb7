// The pure parts of the login (no Windows call): the login data per channel,
// the reading of the login answer and the rule of the hourly hall check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cJSON.h"
#include "text/cjson_ptr.h"

// The login data of a channel from the request parameters (an object of
// strings; names compared without regard to case). Members appear in the
// channel's order; a member is added only when its parameter is a string,
// except on channel 1, where all three are always there.
CJsonPtr BuildLoginData(int32_t channel, const cJSON* params);

// What the platform's login answer tells the game.
struct LoginOutcome {
  int32_t code = 200;
  std::string msg;                    // UTF-8
  std::string data;                   // "data" printed unformatted (success only)
  std::optional<std::string> userId;  // "user_id" of the data, when it has one
};

// Not JSON, no numeric "code", or a success without object "data": 200 and
// the login's failure text. A numeric "user_id" is kept as its whole value in
// decimal, never cut to 32 bits.
LoginOutcome ReadLoginAnswer(const std::string& answer);
inline constexpr char kLoginFailedText[] = "登陆失败";
inline constexpr char kLoginSucceededText[] = "登录成功";

// Time in 100 ns units since 1970.
inline constexpr int64_t kTicksPerHour = 36000000000LL;

// The hall's login check is due when at least a whole hour has passed since
// the last good check.
constexpr bool IsLoginCheckDue(int64_t now, int64_t lastCheck) { return (now - lastCheck) / kTicksPerHour > 0; }
