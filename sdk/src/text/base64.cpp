/*
 * Encodes bytes to Base64 with the caller's alphabet: each three bytes become four characters,
 * then any short tail is handled.
 */
#include "text/base64.h"

#include <cstdint>

std::string EncodeBase64(const std::string& bytes, const char* alphabet, bool pad) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  auto byte = [&bytes](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The bytes "Man" (4D 61 6E) make 0x4D616E, whose four 6-bit fields 19, 22, 5, 46 pick "TWFu"
    // in the standard alphabet.
    const uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += alphabet[(group >> 18) & 63];
    out += alphabet[(group >> 12) & 63];
    out += alphabet[(group >> 6) & 63];
    out += alphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  // Missing bytes count as zero: one byte gives two characters, and "==" when padded; two bytes
  // give three characters and "=".
  uint32_t group = byte(i) << 16;
  if (rest == 2) group |= byte(i + 1) << 8;
  out += alphabet[(group >> 18) & 63];
  out += alphabet[(group >> 12) & 63];
  if (rest == 2) out += alphabet[(group >> 6) & 63];
  if (pad) out.append(3 - rest, '=');
  return out;
}
