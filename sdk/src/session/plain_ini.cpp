/*
 * Parses configuration text line by line into a list of section names and a list of entries that
 * refer to their section by index. The whole text is refused with nullopt at the first line
 * outside the plain form, so that such text is left to Windows' own reader. Parse keeps the index
 * of the current section as it goes, and a key line seen before any section line is refused. Find
 * then walks the entries in order, comparing section and key names without ASCII letter case.
 */
#include "session/plain_ini.h"

namespace {

// Marks that no section line has been read yet; key lines are refused while the current section
// holds it.
constexpr size_t kNoSection = static_cast<size_t>(-1);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds ASCII letters only; every other byte is compared as it stands, which is why section names
// and keys must be ASCII.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  }
  return true;
}

// Windows trims Unicode blanks too, and may count more of them than we know:
// a line holding one is left to Windows' reader. (UTF-8 of U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.)
bool HoldsUnicodeBlank(std::string_view line) {
  // At the last byte pair b2 reads as 0, which no three-byte test accepts, so a blank counts only
  // when all its bytes are present.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(line[i]);
    const auto b1 = static_cast<unsigned char>(line[i + 1]);
    const auto b2 = i + 2 < line.size() ? static_cast<unsigned char>(line[i + 2]) : 0;
    if (b0 == 0xC2 && (b1 == 0x85 || b1 == 0xA0)) return true;
    if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return true;
    if (b0 == 0xE2 && b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return true;
    if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return true;
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return true;
  }
  return false;
}

bool IsControl(char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; }

// The length in UTF-16 units of well-formed UTF-8.
size_t Utf16Length(std::string_view text) {
  // For U+1F600 (F0 9F 98 80) the first byte counts once as a start and once more for being 0xF0
  // or above, and the three continuation bytes count nothing: 2 units.
  size_t units = 0;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // a character's first byte
    if (byte >= 0xF0) ++units;           // beyond U+FFFF: a surrogate pair
  }
  return units;
}

}  // namespace

std::optional<PlainIni> PlainIni::Parse(std::string_view text) {
  PlainIni ini;
  size_t section = kNoSection;
  size_t lines = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // When no LF remains, end is npos: substr takes the rest and the whole text is consumed, which
    // ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Only a CR directly before the LF is dropped; any other CR stays in the line and is refused
    // just below as a control character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (char c : line) {
      if (IsControl(c)) return std::nullopt;
    }
    if (HoldsUnicodeBlank(line)) return std::nullopt;
    line = Trim(line);
    // Blank and comment lines are skipped before counting, so the line bound counts only section
    // and key lines.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (++lines > kPlainIniMaxLines) return std::nullopt;

    if (line.front() == '[') {
      // The size test refuses "[]", so every section name stored has at least one character.
      if (line.back() != ']' || line.size() < 3) return std::nullopt;
      const std::string_view name = line.substr(1, line.size() - 2);
      // Names holding brackets, or having blanks at either end, are refused, so the stored name
      // needs no trimming.
      if (name.find_first_of("[]") != std::string_view::npos || Trim(name) != name || !IsAscii(name)) {
        return std::nullopt;
      }
      for (const std::string& known : ini.sections_) {
        if (SameName(known, name)) return std::nullopt;
      }
      // The new section's index becomes current until the next section line; entries store this
      // index, not the name.
      section = ini.sections_.size();
      ini.sections_.emplace_back(name);
      continue;
    }

    // The first '=' splits the line, so a value may itself hold '=': "a = b=c" gives key "a" and
    // value "b=c".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    // An empty value is accepted; its length is counted in UTF-16 units to match
    // kPlainIniMaxValue.
    if (key.empty() || !IsAscii(key) || Utf16Length(value) > kPlainIniMaxValue || section == kNoSection) {
      return std::nullopt;
    }
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) return std::nullopt;
    // The duplicate check is quadratic in the number of entries, kept bounded by the limit on
    // lines.
    for (const Entry& entry : ini.entries_) {
      if (entry.section == section && SameName(entry.key, key)) return std::nullopt;
    }
    ini.entries_.push_back(Entry{section, std::string(key), std::string(value)});
  }
  return ini;
}

// Since Parse refuses a repeated section or key, at most one entry can match, and the first match
// is returned.
const std::string* PlainIni::Find(std::string_view section, std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (SameName(sections_[entry.section], section) && SameName(entry.key, key)) return &entry.value;
  }
  return nullptr;
}
