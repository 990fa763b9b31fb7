/*
 * Builds tokens in four stages: escape and join the fields, add the key byte by byte, encode as
 * standard base64, then swap "+" and "/" for "-" and "_".
 */
#include "platform_api/token_format.h"

#include "text/base64.h"

#include <cstdint>

std::string JoinTokenFields(const std::vector<std::string>& fields) {
  std::string joined;
  for (size_t n = 0; n < fields.size(); ++n) {
    if (n > 0) joined += ',';
    for (char c : fields[n]) {
      // For example, fields "a,b" and "c\" join as "a.\.b,c\\", so a comma inside a field never
      // reads as a separator.
      if (c == '\\') {
        joined += "\\\\";
      } else if (c == ',') {
        joined += ".\\.";
      } else {
        joined += c;
      }
    }
  }
  return joined;
}

std::string Base64Encode(const std::string& bytes) { return EncodeBase64(bytes, kBase64Alphabet, true); }

bool IsUsableTokenKey(std::string_view tokenKey) {
  if (tokenKey.size() != kTokenKeyLength) return false;
  for (char c : tokenKey) {
    const auto byte = static_cast<unsigned char>(c);
    // The printable range 0x20 to 0x7E, space included.
    if (byte < 0x20 || byte > 0x7e) return false;
  }
  return true;
}

std::string AddTokenKey(const std::string& text, std::string_view tokenKey) {
  const size_t n = tokenKey.size();
  if (n == 0) return text;
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // Adding n keeps i - 1 from wrapping below zero at i = 0. The sum can reach 510, so only its
    // low byte is kept: 'A' (0x41) plus '~' (0x7E) gives 0xBF.
    const auto sum = static_cast<unsigned char>(text[i]) + static_cast<unsigned char>(tokenKey[(n + i - 1) % n]);
    out[i] = static_cast<char>(sum & 0xff);
  }
  return out;
}

std::string MakeToken(const std::vector<std::string>& fields, std::string_view tokenKey) {
  std::string token = Base64Encode(AddTokenKey(JoinTokenFields(fields), tokenKey));
  // Only these two characters change; "=" padding stays as it is.
  for (char& c : token) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return token;
}

std::string BuildQQGameExtToken(const std::string& id, const std::string& key, std::string_view tokenKey) {
  // The key is not checked here; callers are expected to pass one that IsUsableTokenKey accepted.
  if (id.empty() && key.empty()) return {};
  return MakeToken({id, key}, tokenKey);
}
