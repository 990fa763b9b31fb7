/*
 * Decodes the middle part of a JWT into a cJSON object and reads one claim from it.
 * DecodeJwtPayload maps base64url to standard base64, pads it, decodes it with Base64Decode and
 * parses the bytes. JwtVipLevel builds on it to read vip_info.level.
 */
#include "text/jwt.h"

#include <cstdint>
#include <cstdio>  // not <iostream>: it sets up the standard streams at every load
#include <cstring>
#include <string_view>

#include "text/cjson_ptr.h"
#include "text/json_integer.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint32_t kNotInAlphabet = 255;

uint32_t Base64Value(char c) {
  const size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? kNotInAlphabet : static_cast<uint32_t>(at);
}

}  // namespace

std::string Base64Decode(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t group[4] = {};
  size_t count = 0;
  auto emit = [&out](uint32_t value) { out += static_cast<char>(value & 0xFF); };
  for (char c : text) {
    if (c == '=') break;
    group[count++] = Base64Value(c);
    if (count == 4) {
      // Each group of four 6-bit values gives three bytes, and emit keeps only the low 8 bits of
      // each expression.
      emit((group[0] << 2) | ((group[1] >> 4) & 3));
      emit(((group[1] & 15) << 4) | ((group[2] >> 2) & 15));
      emit((group[2] << 6) + group[3]);
      count = 0;
    }
  }
  // A trailing single character (count 1) carries fewer than 8 bits and yields no byte.
  if (count >= 2) emit((group[0] << 2) | ((group[1] >> 4) & 3));
  if (count == 3) emit(((group[1] & 15) << 4) | ((group[2] >> 2) & 15));
  return out;
}

cJSON* DecodeJwtPayload(const std::string& jwt) {
  const size_t firstDot = jwt.find('.');
  const size_t secondDot = firstDot == std::string::npos ? std::string::npos : jwt.find('.', firstDot + 1);
  if (secondDot == std::string::npos) {
    std::fputs("Invalid JWT format!\n", stderr);
    return nullptr;
  }
  std::string payload = jwt.substr(firstDot + 1, secondDot - firstDot - 1);
  for (char& c : payload) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  // A length of 1 modulo 4 gets no padding, and Base64Decode then drops that last character.
  if (payload.size() % 4 == 2) payload += "==";
  if (payload.size() % 4 == 3) payload += "=";

  const std::string decoded = Base64Decode(payload);
  const char* begin = decoded.c_str();
  const char* errorAt = nullptr;
  // strlen stops at the first NUL in the decoded bytes, so the parse sees only the text before it.
  cJSON* object = cJSON_ParseWithLengthOpts(begin, std::strlen(begin) + 1, &errorAt, 0);
  if (object == nullptr) {
    std::fprintf(stderr, "Failed to parse JSON: %s\n", errorAt != nullptr ? errorAt : "");
  }
  return object;
}

std::optional<std::string> JwtVipLevel(const std::string& jwt) {
  CJsonPtr payload{DecodeJwtPayload(jwt)};
  const cJSON* vipInfo = cJSON_GetObjectItem(payload.get(), "vip_info");
  const cJSON* level = cJSON_GetObjectItem(vipInfo, "level");
  // When the payload failed to decode or lacks vip_info, each cJSON lookup yields NULL, and the
  // result is nothing.
  if (level == nullptr) return std::nullopt;
  // A level that is a string, such as "3", still gives "0".
  return cJSON_IsNumber(level) ? JsonIntegerText(level) : std::string("0");
}
