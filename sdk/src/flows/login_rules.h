// The pure parts of the login (no Windows call): the login data per channel
// and the reading of the login answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cJSON.h"
#include "channels/channel_table.h"
#include "text/cjson_ptr.h"

// The login data of a channel from the request parameters (an object of
// strings; names compared without regard to case). Members appear in the
// row's order; a member is added only when its parameter is a string, except
// in the hall's login data, where all three are always there.
CJsonPtr BuildLoginData(const ChannelRow& row, const cJSON* params);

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
