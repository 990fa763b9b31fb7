/*
 * Turns JSON numbers and number text into integers. IntegerText truncates toward zero and
 * saturates at the int64 limits. Int32Value accepts only whole numbers within range.
 * Int32FromNumberText reads number text digit by digit, without going through a double, and
 * accepts it only when it names a whole int32. LeadingInt32 reads an integer at the start of a
 * text and refuses one that overflows.
 */
#include "text/json_integer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

std::string IntegerText(double value) {
  // NaN has no integer value; it is written as 0.
  if (std::isnan(value)) return "0";
  // 2^63 is exactly representable; anything at or above it saturates.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (value >= kTwoTo63) return std::to_string(std::numeric_limits<int64_t>::max());
  // -2^63 itself is left to the cast, which is exact there; only values below it saturate to the
  // minimum.
  if (value < -kTwoTo63) return std::to_string(std::numeric_limits<int64_t>::min());
  // Truncation goes toward zero: -2.7 gives "-2".
  return std::to_string(static_cast<int64_t>(std::trunc(value)));
}

std::string JsonIntegerText(const cJSON* item) {
  if (!cJSON_IsNumber(item)) return {};
  return IntegerText(item->valuedouble);
}

std::optional<int32_t> Int32Value(const cJSON* item) {
  if (!cJSON_IsNumber(item)) return std::nullopt;
  const double value = item->valuedouble;
  // The negated test also refuses NaN, whose comparisons are all false; 3.5 is refused for not
  // being whole.
  if (!(value >= INT32_MIN && value <= INT32_MAX) || value != std::trunc(value)) return std::nullopt;
  return static_cast<int32_t>(value);
}

// For "1.25e2": the digits are "125" and the point stands after 1; the exponent moves it to 3,
// giving 0.125 × 10^3 = 125.
std::optional<int32_t> Int32FromNumberText(std::string_view text) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  // The significant digits (point dropped) and where the point stands in them.
  std::string digits;
  const size_t intStart = i;
  while (i < text.size() && isDigit(text[i])) digits += text[i++];
  int64_t point = static_cast<int64_t>(i - intStart);
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) digits += text[i++];
  }
  // Text with no digit on either side of the point, such as "-" or ".", is refused.
  if (digits.empty()) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i >= text.size() || !isDigit(text[i])) return std::nullopt;
    int64_t exponent = 0;
    // Far beyond any 32-bit integer either way: stop counting.
    while (i < text.size() && isDigit(text[i])) exponent = std::min<int64_t>(exponent * 10 + (text[i++] - '0'), 1000000);
    point += negativeExponent ? -exponent : exponent;
  }
  if (i != text.size()) return std::nullopt;

  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;  // 0, 0.0, 0e5, -0
  // Leading zeros move the point left: "0.05" has digits "005" and point 1, which become digits
  // "5" and point -1, refused below as a fraction.
  point -= static_cast<int64_t>(first);
  digits.erase(0, first);
  digits.erase(digits.find_last_not_of('0') + 1);
  // The value is 0.<digits> times ten to the power `point`.
  if (static_cast<int64_t>(digits.size()) > point || point > 10) return std::nullopt;
  int64_t value = 0;
  // Positions past the remaining digits are the trailing zeros dropped earlier: digits "12" with
  // point 3 give 120.
  for (int64_t k = 0; k < point; ++k) value = value * 10 + (k < static_cast<int64_t>(digits.size()) ? digits[k] - '0' : 0);
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Empty text counts as 0. Otherwise leading whitespace and one sign are skipped, digits are read
// up to the first other character, and anything after that is ignored.
std::optional<int32_t> LeadingInt32(const std::string& text) {
  if (text.empty()) return 0;
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping just above INT32_MAX keeps the value within int64 while still letting "-2147483648"
    // through.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // Positive 2147483648 passes the loop and is refused here.
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}
