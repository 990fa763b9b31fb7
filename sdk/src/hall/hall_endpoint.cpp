/*
 * Text rules for the hall link: parsing the port, percent-encoding the openid, building the
 * loopback URL and matching the pay-close notice.
 */
#include "hall/hall_endpoint.h"

#include <cctype>

std::optional<int> ReadHallPort(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  size_t digits = 0;
  // Example: "  80x" skips the blanks, reads 8 then 0, and stops at x, giving 80.
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at++] - '0');
    if (value > 65535) return std::nullopt;  // also keeps the number from overflowing
    ++digits;
  }
  // A lone sign, "-0" and "0" all fail here, while "+5" gives 5.
  if (digits == 0 || negative || value < 1) return std::nullopt;
  return static_cast<int>(value);
}

std::string HallPathSegment(const std::string& openid) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : openid) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      // Example: a space (0x20) becomes %20, with the high nibble written first and the low nibble
      // second.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string HallUrl(const std::string& portText, const std::string& openid) {
  return "http://127.0.0.1:" + portText + "/websocket/" + HallPathSegment(openid);
}

// The comparison is byte for byte, so added whitespace or another key order does not match.
bool IsPayCloseNotice(const std::string& text) { return text == R"({"cmd":"pay_close"})"; }
