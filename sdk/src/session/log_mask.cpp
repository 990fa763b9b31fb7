#include "session/log_mask.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 14> kSecretKeys = {
    "token", "tokenLogin", "key", "openkey", "pfkey", "skey", "sign", "xlData",
    "auth_key", "authKey", "ticket", "callback_key", "tcext", "p"};

constexpr std::string_view kMask = "***";

bool IsNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

bool IsSecretKey(std::string_view name) {
  for (std::string_view key : kSecretKeys) {
    if (name == key) return true;
  }
  return false;
}

// End of an unquoted value: a separator of pairs, switches, JSON or the line.
size_t PlainValueEnd(const std::string& s, size_t from) {
  size_t i = from;
  while (i < s.size() && std::strchr("&,;}] \t\r\n\"\\", s[i]) == nullptr) ++i;
  return i;
}

// End of a JSON object or array value starting at from: its balanced close.
size_t BracketValueEnd(const std::string& s, size_t from) {
  int depth = 0;
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] == '{' || s[i] == '[') ++depth;
    if ((s[i] == '}' || s[i] == ']') && --depth == 0) return i + 1;
  }
  return s.size();
}

// End of a quoted value whose opening quote is at from-1 (escaped == the quotes
// are written as \"). Returns the position of the closing quote (or its
// backslash), or the line's end.
size_t QuotedValueEnd(const std::string& s, size_t from, bool escaped) {
  size_t i = from;
  while (i < s.size()) {
    if (!escaped && s[i] == '\\') {
      i += 2;
      continue;
    }
    if (!escaped && s[i] == '"') return i;
    if (escaped && s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '"') return i;
    ++i;
  }
  return s.size();
}

}  // namespace

std::string MaskSecrets(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  size_t i = 0;
  while (i < line.size()) {
    if (!IsNameChar(line[i]) || (i > 0 && IsNameChar(line[i - 1]))) {
      out += line[i++];
      continue;
    }
    size_t nameEnd = i;
    while (nameEnd < line.size() && IsNameChar(line[nameEnd])) ++nameEnd;
    std::string_view name(line.data() + i, nameEnd - i);
    out.append(name);
    i = nameEnd;
    if (!IsSecretKey(name) || i >= line.size()) continue;

    // What follows the key: optional closing quote (\" or "), then = or :,
    // optional blanks, then the value.
    size_t j = i;
    bool escapedQuotes = false;
    bool quotedKey = false;
    if (line.compare(j, 2, "\\\"") == 0) {
      escapedQuotes = true;
      quotedKey = true;
      j += 2;
    } else if (line[j] == '"') {
      quotedKey = true;
      j += 1;
    }
    if (j >= line.size() || (line[j] != '=' && line[j] != ':')) continue;
    const bool colon = line[j] == ':';
    ++j;
    // Blanks may follow the colon of JSON and of "name: value" texts.
    while ((quotedKey || colon) && j < line.size() && line[j] == ' ') ++j;
    out.append(line, i, j - i);
    i = j;

    size_t valueStart = i;
    size_t valueEnd;
    if (escapedQuotes && line.compare(i, 2, "\\\"") == 0) {
      valueStart = i + 2;
      valueEnd = QuotedValueEnd(line, valueStart, true);
    } else if (!escapedQuotes && i < line.size() && line[i] == '"') {
      valueStart = i + 1;
      valueEnd = QuotedValueEnd(line, valueStart, false);
    } else if (i < line.size() && (line[i] == '{' || line[i] == '[')) {
      valueEnd = BracketValueEnd(line, i);
    } else {
      valueEnd = PlainValueEnd(line, i);
    }
    out.append(line, i, valueStart - i);
    if (valueEnd > valueStart) out.append(kMask);
    i = valueEnd;
  }
  return out;
}
