#include "session/log_mask.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// Lower case: names are compared after folding.
constexpr std::array<std::string_view, 14> kSecretKeys = {
    "token", "tokenlogin", "key", "openkey", "pfkey", "skey", "sign", "xldata",
    "auth_key", "authkey", "ticket", "callback_key", "tcext", "p"};

constexpr std::string_view kMask = "***";

// How a character is written in the line: as itself, as a JSON escape
// (\" \\ \/ \t \n \r \u00XX) or percent-encoded (%XX).
enum Level : uint8_t { kRaw, kEscaped, kPercent };

// One character of the line as the masking reads it, and where it stands
// (kept small: the masking reads every line the log writes).
struct Unit {
  char c;
  Level level;
  uint8_t width;  // bytes it takes in the line
  uint32_t begin;
  size_t end() const { return size_t{begin} + width; }
};

Unit MakeUnit(char c, Level level, size_t begin, size_t width) {
  return Unit{c, level, static_cast<uint8_t>(width), static_cast<uint32_t>(begin)};
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<Unit> ReadUnits(const std::string& s) {
  std::vector<Unit> units;
  units.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      units.push_back(MakeUnit(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])), kPercent, i, 3));
      i += 3;
      continue;
    }
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char next = s[i + 1];
      char plain = 0;
      switch (next) {
        case '"': case '\\': case '/': plain = next; break;
        case 't': plain = '\t'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        default: break;
      }
      if (plain != 0) {
        units.push_back(MakeUnit(plain, kEscaped, i, 2));
        i += 2;
        continue;
      }
      if (next == 'u' && i + 5 < s.size() && s[i + 2] == '0' && s[i + 3] == '0' && HexValue(s[i + 4]) >= 0 &&
          HexValue(s[i + 4]) < 8 && HexValue(s[i + 5]) >= 0) {
        units.push_back(MakeUnit(static_cast<char>(HexValue(s[i + 4]) * 16 + HexValue(s[i + 5])), kEscaped, i, 6));
        i += 6;
        continue;
      }
    }
    units.push_back(MakeUnit(s[i], kRaw, i, 1));
    ++i;
  }
  return units;
}

bool IsNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSecretKey(const std::string& folded) {
  for (std::string_view key : kSecretKeys) {
    if (folded == key) return true;
  }
  return false;
}

class Masker {
 public:
  explicit Masker(const std::string& line) : line_(line), u_(ReadUnits(line)) {}

  std::string Run() {
    out_.reserve(line_.size());
    size_t k = 0;
    while (k < u_.size()) {
      if (!IsNameChar(u_[k].c) || (k > 0 && IsNameChar(u_[k - 1].c))) {
        ++k;
        continue;
      }
      std::string name;
      size_t end = k;
      while (end < u_.size() && IsNameChar(u_[end].c)) name += Lower(u_[end++].c);
      k = end;
      if (IsSecretKey(name)) k = MaskValueAfterKey(k);
    }
    out_.append(line_, copied_, std::string::npos);
    return out_;
  }

 private:
  size_t SkipBlanks(size_t k) const {
    while (k < u_.size() && IsBlank(u_[k].c)) ++k;
    return k;
  }

  bool IsQuote(size_t k) const { return k < u_.size() && u_[k].c == '"'; }

  // After a key name: optional closing quote, blanks, = or :, blanks, value.
  // Returns where scanning goes on.
  size_t MaskValueAfterKey(size_t k) {
    if (IsQuote(k)) ++k;
    k = SkipBlanks(k);
    if (k >= u_.size() || (u_[k].c != '=' && u_[k].c != ':')) return k;
    const Level separator = u_[k].level;
    k = SkipBlanks(k + 1);
    if (k >= u_.size()) return k;

    size_t begin = k, end;
    if (IsQuote(k)) {
      begin = k + 1;
      end = QuotedEnd(begin, u_[k].level);
    } else if (u_[k].c == '{' || u_[k].c == '[') {
      end = BracketEnd(k);
    } else {
      end = PlainEnd(k, separator);
    }
    if (end > begin) {
      out_.append(line_, copied_, u_[begin].begin - copied_);
      out_.append(kMask);
      copied_ = u_[end - 1].end();
    }
    return end;
  }

  // The closing quote written the way the opening one was; a quote after a
  // backslash of that same writing belongs to the value.
  size_t QuotedEnd(size_t k, Level level) const {
    for (; k < u_.size(); ++k) {
      if (u_[k].c != '"' || u_[k].level != level) continue;
      if (level != kRaw && k > 0 && u_[k - 1].c == '\\' && u_[k - 1].level == level) continue;
      return k;
    }
    return u_.size();
  }

  size_t BracketEnd(size_t k) const {
    int depth = 0;
    for (; k < u_.size(); ++k) {
      if (u_[k].c == '{' || u_[k].c == '[') ++depth;
      if ((u_[k].c == '}' || u_[k].c == ']') && --depth == 0) return k + 1;
    }
    return u_.size();
  }

  // Whether a pair (name = or name :) or a switch (-) starts at k.
  bool StartsPairOrSwitch(size_t k) const {
    if (k >= u_.size()) return false;
    if (u_[k].c == '-') return true;
    size_t j = k;
    while (j < u_.size() && IsNameChar(u_[j].c)) ++j;
    if (j == k) return false;
    j = SkipBlanks(j);
    return j < u_.size() && (u_[j].c == '=' || u_[j].c == ':');
  }

  // An unquoted value ends at a separator written at its own level or above
  // (an encoded & inside a plain value is part of it), and at blanks only when
  // another pair or switch follows them.
  size_t PlainEnd(size_t k, Level separator) const {
    while (k < u_.size()) {
      const Unit& unit = u_[k];
      const bool counts = unit.level != kPercent || separator == kPercent;
      if (counts) {
        switch (unit.c) {
          case '&': case ',': case ';': case '}': case ']': case '"': case '\r': case '\n':
            return k;
          default: break;
        }
      }
      if (IsBlank(unit.c)) {
        const size_t next = SkipBlanks(k);
        if (next >= u_.size() || StartsPairOrSwitch(next)) return k;
        k = next;
        continue;
      }
      ++k;
    }
    return k;
  }

  const std::string& line_;
  std::vector<Unit> u_;
  std::string out_;
  size_t copied_ = 0;  // line_[0, copied_) is in out_ (masked where needed)
};

}  // namespace

std::string MaskSecrets(const std::string& line) {
  // Positions are kept in 32 bits; no log line comes near that.
  if (line.size() > UINT32_MAX / 2) return std::string(kMask);
  return Masker(line).Run();
}
