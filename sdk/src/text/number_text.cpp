/*
 * Prints a double's integral part in decimal, through a 64-bit integer where it fits and as fixed
 * notation of the double beyond that.
 */
#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

std::string TruncatedIntegerText(double value) {
  if (std::isnan(value)) return "0";
  const double whole = std::trunc(value);
  // The bound ±9.2e18 stays inside the int64_t range, so the cast is defined.
  if (whole > -9.2e18 && whole < 9.2e18) return std::to_string(static_cast<int64_t>(whole));
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}
