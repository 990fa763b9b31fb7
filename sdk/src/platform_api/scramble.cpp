/*
 * Pairs URL-safe base64 with two reorderings. ScrambleBody encodes a body with ts appended and
 * shuffles fixed-size pieces. UnscrambleData rotates an answer's text, drops ts's length and
 * decodes. The decode table is built on first use and shared by every later call.
 */
#include "platform_api/scramble.h"

#include "text/base64.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int8_t kNone = -1;

// Each byte maps to its 6-bit value in the URL-safe alphabet and every other byte to kNone, which
// is how the decoder skips padding and foreign bytes.
std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  table.fill(kNone);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kBase64UrlAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}

}  // namespace

std::string Base64UrlEncode(const std::string& bytes) { return EncodeBase64(bytes, kBase64UrlAlphabet, false); }

std::string Base64UrlDecode(const std::string& text) {
  // Built once, thread-safely, on first use.
  static const std::array<int8_t, 256> kTable = MakeDecodeTable();
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int held = 0;
  for (char ch : text) {
    const int8_t value = kTable[static_cast<unsigned char>(ch)];
    if (value == kNone) continue;
    // Older bits shift out unnoticed; held never exceeds 13, so only the low bits that are still
    // needed are read.
    bits = (bits << 6) | static_cast<uint32_t>(value);
    held += 6;
    // For example, "QQ" carries 12 bits (010000 010000): the first 8 give 0x41, "A", and the 4
    // left over are dropped.
    if (held >= 8) {
      held -= 8;
      out += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  return out;
}

std::string ScrambleBody(const std::string& biz, const std::string& ts) {
  if (ts.empty()) return {};
  const std::string s = Base64UrlEncode(biz) + ts;
  const size_t n = s.size();
  const size_t a = n / 6;
  // Below 12 characters a is 0 or 1, and the text goes out unchanged.
  if (a < 2) return s;

  std::string shorts;
  std::string longs;
  size_t pos = 0;
  // Worked case, n = 14 and a = 2: short pieces s[0], s[3], s[6], s[9], s[12] and long pieces
  // s[1..2], s[4..5], s[7..8], s[10..11]. The rest is s[13], and the output is s[13], then the
  // longs, then the shorts.
  for (size_t k = 0;; ++k) {
    const bool is_short = (k % 2) == 0;
    const size_t piece = is_short ? a - 1 : a;
    // A piece that would reach the end is not cut, and each earlier check left more than a piece,
    // so the uncut rest is never empty.
    if (n - pos <= piece) break;
    (is_short ? shorts : longs).append(s, pos, piece);
    pos += piece;
  }
  std::string out;
  out.reserve(n);
  out.append(s, pos, std::string::npos);
  out += longs;
  out += shorts;
  return out;
}

std::string UnscrambleData(const std::string& d, const std::string& ts) {
  if (ts.empty()) return {};
  const size_t len = d.size();
  if (len <= 7) {
    if (ts.size() >= len) return Base64UrlDecode(std::string());
    return Base64UrlDecode(d.substr(0, len - ts.size()));
  }
  const size_t block = len / 4;
  size_t moved = 0;
  // moved becomes the largest multiple of block below len. For len 10 (block 2) moved is 8, so the
  // last 8 characters come first and the first 2 follow.
  for (size_t left = len; left > block; left -= block) moved += block;
  std::string r = d.substr(len - moved) + d.substr(0, len - moved);
  // When ts is as long as r or longer, nothing is dropped in this branch.
  if (ts.size() < r.size()) r.resize(r.size() - ts.size());
  return Base64UrlDecode(r);
}

// Works byte by byte, so a UTF-8 "é" (C3 A9) becomes "%C3%A9".
std::string UrlEncodeUnreserved(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (keep) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}
