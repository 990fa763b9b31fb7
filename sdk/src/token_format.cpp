/*
 * Builds a launch token from string fields. JoinTokenFields joins the fields with commas after
 * escaping them, and AddTokenKey adds a key byte to each byte. Base64Encode then encodes the
 * result, and MakeToken turns it into the base64url alphabet. BuildQQGameExtToken applies these
 * steps to an id and key pair.
 */
#include "token_format.h"

std::string JoinTokenFields(const std::vector<std::string>& fields) {
  std::string joined;
  for (size_t n = 0; n < fields.size(); ++n) {
    if (n > 0) joined += ',';
    for (char c : fields[n]) {
      if (c == '\\') {
        joined += "\\\\";
      } else if (c == ',') {
        // Escaping commas as ".\." leaves a raw comma only between fields. Example: fields "a,b"
        // and "c" join to "a.\.b,c".
        joined += ".\\.";
      } else {
        joined += c;
      }
    }
  }
  return joined;
}

std::string Base64Encode(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    // Example: "a" (0x61) gives group 0x610000, which yields the values 24 and 16 and so "YQ==".
    out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool IsUsableTokenKey(std::string_view tokenKey) {
  if (tokenKey.size() != kTokenKeyLength) return false;
  for (char c : tokenKey) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e) return false;
  }
  return true;
}

std::string AddTokenKey(const std::string& text, std::string_view tokenKey) {
  const size_t n = tokenKey.size();
  if (n == 0) return text;
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // The key is read one place behind. With a three-byte key, byte 0 uses key[2] and byte 1 uses
    // key[0]. The sum wraps, so 0xF0 + 0x20 gives 0x10.
    const auto sum = static_cast<unsigned char>(text[i]) + static_cast<unsigned char>(tokenKey[(n + i - 1) % n]);
    out[i] = static_cast<char>(sum & 0xff);
  }
  return out;
}

std::string MakeToken(const std::vector<std::string>& fields, std::string_view tokenKey) {
  std::string token = Base64Encode(AddTokenKey(JoinTokenFields(fields), tokenKey));
  for (char& c : token) {
    // Only "+" and "/" change, so the "=" padding stays in the token.
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return token;
}

std::string BuildQQGameExtToken(const std::string& id, const std::string& key, std::string_view tokenKey) {
  // A single empty field still gives a token.
  if (id.empty() && key.empty()) return {};
  return MakeToken({id, key}, tokenKey);
}
