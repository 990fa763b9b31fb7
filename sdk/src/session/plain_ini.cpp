#include "session/plain_ini.h"

namespace {

constexpr size_t kNoSection = static_cast<size_t>(-1);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool IsPlainByte(char c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; }

}  // namespace

std::optional<PlainIni> PlainIni::Parse(std::string_view text) {
  PlainIni ini;
  size_t section = kNoSection;
  size_t lines = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (char c : line) {
      if (!IsPlainByte(c)) return std::nullopt;
    }
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (++lines > kPlainIniMaxLines) return std::nullopt;

    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return std::nullopt;
      const std::string_view name = line.substr(1, line.size() - 2);
      if (name.find_first_of("[]") != std::string_view::npos || Trim(name) != name) return std::nullopt;
      for (const std::string& known : ini.sections_) {
        if (SameName(known, name)) return std::nullopt;
      }
      section = ini.sections_.size();
      ini.sections_.emplace_back(name);
      continue;
    }

    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key.empty() || value.size() > kPlainIniMaxValue || section == kNoSection) return std::nullopt;
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) return std::nullopt;
    for (const Entry& entry : ini.entries_) {
      if (entry.section == section && SameName(entry.key, key)) return std::nullopt;
    }
    ini.entries_.push_back(Entry{section, std::string(key), std::string(value)});
  }
  return ini;
}

const std::string* PlainIni::Find(std::string_view section, std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (SameName(sections_[entry.section], section) && SameName(entry.key, key)) return &entry.value;
  }
  return nullptr;
}
