// The scramblers see outside bytes (answers from the network, request JSON with
// the player's texts): never crash, never lose or invent a byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform_api/scramble.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (i + 2 >= text.size()) __builtin_trap();
      const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) __builtin_trap();
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  if (Base64UrlDecode(Base64UrlEncode(input)) != input) __builtin_trap();
  if (Base64UrlDecode(input).size() > size * 3 / 4 + 1) __builtin_trap();

  // First byte: where ts ends and the request JSON starts.
  const size_t cut = size == 0 ? 0 : std::min<size_t>(data[0] % 16, size - 1);
  const std::string ts = size == 0 ? std::string() : input.substr(1, cut);
  const std::string biz = size == 0 ? std::string() : input.substr(1 + cut);

  std::string scrambled = ScrambleBody(biz, ts);
  std::string combined = ts.empty() ? std::string() : Base64UrlEncode(biz) + ts;
  if (scrambled.size() != combined.size()) __builtin_trap();
  std::sort(scrambled.begin(), scrambled.end());
  std::sort(combined.begin(), combined.end());
  if (scrambled != combined) __builtin_trap();

  UnscrambleData(biz, ts);
  if (PercentDecode(UrlEncodeUnreserved(input)) != input) __builtin_trap();
  return 0;
}
