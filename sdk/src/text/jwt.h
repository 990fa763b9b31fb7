// The payload of a channel client's launch token, a JWT (no Windows call).
//
// The signature is not checked: the library does not hold the channel's key.
// Whatever the payload claims (the VIP level) is advisory only; servers must
// not grant anything on it.
#pragma once

#include <optional>
#include <string>

#include "cJSON.h"

// Standard base64 ("+/"), read up to the first "="; a character outside the
// alphabet counts as the value 255. A final group of 3, 2 or 1 characters gives
// 2, 1 or 0 bytes.
std::string Base64Decode(const std::string& text);

// The JSON object between the JWT's first two dots (base64url, padding added),
// or NULL after a line on the standard error stream. Text after the first
// complete JSON value is not examined. The caller frees it with cJSON_Delete.
cJSON* DecodeJwtPayload(const std::string& jwt);

// vip_info.level of the token's payload as decimal text ("0" when it is not a
// number); nothing when the payload has no such member.
std::optional<std::string> JwtVipLevel(const std::string& jwt);
