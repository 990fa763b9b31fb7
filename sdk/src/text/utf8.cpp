/*
 * Checks the shape of UTF-8 by lead byte class and continuation count only.
 */
#include "text/utf8.h"

bool IsWellFormedUtf8(const std::string& text) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t follow;
    if (lead <= 0x7F) {
      follow = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
    } else {
      // C0, C1, F5-FF and a stray continuation byte 80-BF cannot start a character.
      return false;
    }
    // The count is compared with the bytes left after the lead. Example: a lone "\xC3" at the end
    // needs 1 but has 0.
    if (follow > n - i - 1) return false;
    for (size_t k = 1; k <= follow; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if (c < 0x80 || c > 0xBF) return false;
    }
    i += follow + 1;
  }
  return true;
}
