/*
 * Finds the raw text of one member's value in a JSON object without parsing it, so a number keeps
 * the digits that cJSON would fold into a double. RootMemberText walks the root object member by
 * member. SkipString, SkipValue and SkipSpace each take a position and return the position just
 * past what they consumed, or kNone when the text ends first.
 */
#include "text/json_member_text.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

bool IsSpace(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u != 0 && u <= 32;
}

size_t SkipSpace(std::string_view text, size_t i) {
  while (i < text.size() && IsSpace(text[i])) ++i;
  return i;
}

// Past the string whose quote is at i.
size_t SkipString(std::string_view text, size_t i) {
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return kNone;
}

// Past the value that starts at i.
size_t SkipValue(std::string_view text, size_t i) {
  if (i >= text.size()) return kNone;
  if (text[i] == '"') return SkipString(text, i);
  // Nested values are skipped by counting brackets of either kind. Strings are stepped over whole,
  // so a "}" inside a string closes nothing.
  if (text[i] == '{' || text[i] == '[') {
    size_t depth = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '"') {
        i = SkipString(text, i);
        if (i == kNone) return kNone;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return i + 1;
      ++i;
    }
    return kNone;
  }
  while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !IsSpace(text[i])) ++i;
  // A scalar (a number, true or null) stops at the first comma, closing bracket or blank, and that
  // position is returned as its end.
  return i;
}

}  // namespace

std::optional<std::string_view> RootMemberText(std::string_view json, size_t index) {
  json = json.substr(0, json.find('\0'));
  size_t i = json.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  i = SkipSpace(json, i);
  if (i >= json.size() || json[i] != '{') return std::nullopt;
  i = SkipSpace(json, i + 1);
  for (size_t member = 0;; ++member) {
    if (i >= json.size() || json[i] != '"') return std::nullopt;
    i = SkipString(json, i);
    if (i == kNone) return std::nullopt;
    i = SkipSpace(json, i);
    if (i >= json.size() || json[i] != ':') return std::nullopt;
    i = SkipSpace(json, i + 1);
    const size_t end = SkipValue(json, i);
    if (end == kNone) return std::nullopt;
    // Example: {"a":1,"b":[2,3]} with index 1 returns "[2,3]". Index 2 finds "}" instead of ","
    // after that value and gives nothing.
    if (member == index) return json.substr(i, end - i);
    i = SkipSpace(json, end);
    if (i >= json.size() || json[i] != ',') return std::nullopt;
    i = SkipSpace(json, i + 1);
  }
}
