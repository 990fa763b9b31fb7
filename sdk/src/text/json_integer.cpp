#include "text/json_integer.h"

#include <cmath>
#include <cstdint>
#include <limits>

std::string IntegerText(double value) {
  if (std::isnan(value)) return "0";
  // 2^63 is exactly representable; anything at or above it saturates.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (value >= kTwoTo63) return std::to_string(std::numeric_limits<int64_t>::max());
  if (value < -kTwoTo63) return std::to_string(std::numeric_limits<int64_t>::min());
  return std::to_string(static_cast<int64_t>(std::trunc(value)));
}

std::string JsonIntegerText(const cJSON* item) {
  if (!cJSON_IsNumber(item)) return {};
  return IntegerText(item->valuedouble);
}
