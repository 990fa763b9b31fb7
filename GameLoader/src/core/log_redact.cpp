#include "core/log_redact.h"

#include <string_view>

namespace {

constexpr std::string_view kSwitch = "--token=";
constexpr std::string_view kMember = "\"token\"";
constexpr std::string_view kMask = "***";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Index just past a switch value that starts at `from`.
size_t SwitchValueEnd(const std::string& s, size_t from) {
  size_t i = from;
  while (i < s.size() && !IsBlank(s[i]) && s[i] != '"') ++i;
  return i;
}

// For a member name ending before `from`: the range of its value, when
// the name is followed by a colon; [begin, end) excludes string quotes.
bool MemberValueRange(const std::string& s, size_t from, size_t& begin, size_t& end) {
  size_t i = from;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i >= s.size() || s[i] != ':') return false;
  ++i;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i >= s.size()) return false;
  if (s[i] == '"') {
    begin = ++i;
    while (i < s.size() && s[i] != '"') i += (s[i] == '\\') ? 2 : 1;
    end = i < s.size() ? i : s.size();
    return true;
  }
  begin = i;
  while (i < s.size() && !IsBlank(s[i]) && s[i] != ',' && s[i] != '}' && s[i] != ']') ++i;
  end = i;
  return true;
}

}  // namespace

std::string RedactForLog(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  size_t i = 0;
  while (i < line.size()) {
    if (line.compare(i, kSwitch.size(), kSwitch) == 0) {
      const size_t valueBegin = i + kSwitch.size();
      const size_t valueEnd = SwitchValueEnd(line, valueBegin);
      out.append(kSwitch);
      if (valueEnd > valueBegin) out.append(kMask);
      i = valueEnd;
      continue;
    }
    if (line.compare(i, kMember.size(), kMember) == 0) {
      size_t begin = 0, end = 0;
      if (MemberValueRange(line, i + kMember.size(), begin, end)) {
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
