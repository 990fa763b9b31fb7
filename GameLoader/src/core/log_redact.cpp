#include "core/log_redact.h"

#include <string_view>

namespace {

constexpr std::string_view kSwitch = "--token=";
constexpr std::string_view kMemberName = "token";
constexpr std::string_view kMask = "***";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character a one-letter JSON escape stands for (\n is a line feed,
// so a member named "toke\n" never reads as "token").
char JsonEscaped(char e) {
  switch (e) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'b': return '\b';
    case 'f': return '\f';
    default: return e;
  }
}

// The JSON string whose opening quote is at `quote`: its text with escapes
// resolved (\uXXXX kept only below U+0080, which is all a member name we look
// for can hold) and the index just past its closing quote; false when the
// string does not end on this line.
bool ReadJsonString(const std::string& s, size_t quote, std::string& text, size_t& after) {
  text.clear();
  size_t i = quote + 1;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      after = i + 1;
      return true;
    }
    if (c != '\\') {
      text += c;
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) return false;
    const char e = s[i + 1];
    if (e == 'u' && i + 5 < s.size()) {
      int code = 0;
      for (size_t k = i + 2; k < i + 6; ++k) {
        const int digit = HexValue(s[k]);
        code = digit < 0 || code < 0 ? -1 : code * 16 + digit;
      }
      text += code >= 0 && code < 0x80 ? static_cast<char>(code) : '?';
      i += 6;
      continue;
    }
    text += JsonEscaped(e);
    i += 2;
  }
  return false;
}

// Past blanks and comments, as the launcher's JSON reader (jsoncpp, which
// allows comments) skips them: "/* ... */", and "// ..." up to CR or LF. An
// unclosed "/*" hides the rest of the line from the reader.
size_t SkipBlanksAndComments(const std::string& s, size_t i) {
  while (i < s.size()) {
    if (IsBlank(s[i])) {
      ++i;
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t close = s.find("*/", i + 2);
      i = close == std::string::npos ? s.size() : close + 2;
    } else if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\r' && s[i] != '\n') ++i;
    } else {
      break;
    }
  }
  return i;
}

// For a member name ending before `from`: the range of its value, when
// the name is followed by a colon; [begin, end) excludes string quotes.
// Comments are skipped before the value, where the reader skips them, and
// before the colon too, where the reader refuses them: masking such a line
// costs nothing.
bool MemberValueRange(const std::string& s, size_t from, size_t& begin, size_t& end) {
  size_t i = SkipBlanksAndComments(s, from);
  if (i >= s.size() || s[i] != ':') return false;
  i = SkipBlanksAndComments(s, i + 1);
  if (i >= s.size()) return false;
  if (s[i] == '"') {
    begin = ++i;
    while (i < s.size() && s[i] != '"') i += (s[i] == '\\') ? 2 : 1;
    end = i < s.size() ? i : s.size();
    return true;
  }
  begin = i;
  // A bare JSON value (number, true, ...) never holds a backslash; stopping
  // there keeps a second masking of an escaped line unchanged.
  while (i < s.size() && !IsBlank(s[i]) && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != '\\') ++i;
  end = i;
  return true;
}

std::string Mask(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  size_t i = 0;
  std::string name;
  while (i < line.size()) {
    if (line.compare(i, kSwitch.size(), kSwitch) == 0) {
      out.append(kSwitch);
      if (i + kSwitch.size() < line.size()) out.append(kMask);
      break;
    }
    size_t afterName = 0;
    if (line[i] == '"' && ReadJsonString(line, i, name, afterName) && name == kMemberName) {
      size_t begin = 0, end = 0;
      if (MemberValueRange(line, afterName, begin, end)) {
        out.append(line, i, begin - i);
        if (end > begin) out.append(kMask);
        i = end;
        continue;
      }
    }
    out += line[i++];
  }
  return out;
}

}  // namespace

std::string RedactForLog(const std::string& line) {
  const std::string masked = Mask(line);
  std::string out;
  out.reserve(masked.size());
  for (char c : masked) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}
