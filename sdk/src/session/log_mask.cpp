#include "session/log_mask.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// Secret wherever they stand; lower case: names are compared after folding.
// A channel's proof of identity that is not among them (swjoy's "code", a
// name the platform's answers use for their numbers) comes from the channel
// table through the debug log, masked where its value is text.
constexpr std::array<std::string_view, 14> kSecretKeys = {
    "token", "tokenlogin", "key", "openkey", "pfkey", "skey", "sign", "xldata",
    "auth_key", "authkey", "ticket", "callback_key", "tcext", "p"};

constexpr std::string_view kMask = "***";

// How many times its own length the masking may read a line in all, level by
// level of JSON nested in strings. A line nested as deep as 2 KiB of text can
// carry (some 100 levels) needs up to 50; a line that needs more is hostile.
constexpr size_t kReadingsPerByte = 64;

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

// Bytes [begin, end) of a text.
struct Span {
  uint32_t begin;
  uint32_t end;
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

// Inside an unquoted value: the blanks it may run on past.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Between a name, its = or : and the value: what a reader skips there. cJSON
// skips every byte from 1 to 32 (JSON's own blank, tab, CR and LF among them).
bool IsGap(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u != 0 && u <= 0x20;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Finds the values of secret keys in one text; the spans are bytes of that
// text. outermost: the text is the line itself, not a level decoded from it.
class ValueFinder {
 public:
  ValueFinder(const std::string& text, const std::vector<std::string_view>& moreKeys, bool outermost)
      : u_(ReadUnits(text)), moreKeys_(moreKeys), outermost_(outermost) {}

  std::vector<Span> Find() {
    size_t k = 0;
    while (k < u_.size()) {
      if (!IsNameChar(u_[k].c) || (k > 0 && IsNameChar(u_[k - 1].c))) {
        ++k;
        continue;
      }
      const size_t start = k;
      std::string name;
      while (k < u_.size() && IsNameChar(u_[k].c)) name += Lower(u_[k++].c);
      const Secrecy secrecy = SecrecyOf(name);
      if (secrecy == Secrecy::kNone) continue;
      // A reader's names end at a NUL: to cJSON "token\u0000x" is token. The
      // rest of such a name is scanned on as any text (it may hold pairs).
      if (k < u_.size() && u_[k].c == '\0') {
        const size_t end = NameEnd(start, k);
        if (end != k) MaskValueAfterKey(start, end, secrecy);
        continue;
      }
      k = MaskValueAfterKey(start, k, secrecy);
    }
    return std::move(spans_);
  }

 private:
  // Where a key's value is secret: the masker's own keys wherever they
  // stand; the caller's keys only where their value is text (see the header).
  enum class Secrecy { kNone, kAnyValue, kTextValue };

  Secrecy SecrecyOf(const std::string& folded) const {
    for (std::string_view key : kSecretKeys) {
      if (folded == key) return Secrecy::kAnyValue;
    }
    for (std::string_view key : moreKeys_) {
      if (folded == key) return Secrecy::kTextValue;
    }
    return Secrecy::kNone;
  }

  size_t SkipGaps(size_t k) const {
    while (k < u_.size() && IsGap(u_[k].c)) ++k;
    return k;
  }

  bool IsQuote(size_t k) const { return k < u_.size() && u_[k].c == '"'; }

  // The rest of a name after its NUL (at k): up to the quote that closes a
  // quoted name, else up to the = or : of a pair (a pair reader's key runs to
  // it). k itself when there is no such end: then it was no name, and the
  // scan goes on right after it.
  size_t NameEnd(size_t start, size_t k) {
    size_t end;
    if (start > 0 && u_[start - 1].c == '"') {
      const Level level = u_[start - 1].level;
      end = nameQuote_[level].Find(k, [&](size_t from) { return QuotedEnd(from, level); });
    } else {
      end = pairStop_.Find(k, [&](size_t from) {
        while (from < u_.size() && u_[from].c != '=' && u_[from].c != ':' && u_[from].c != '&' && u_[from].c != ',') {
          ++from;
        }
        return from;
      });
      if (end < u_.size() && (u_[end].c == '&' || u_[end].c == ',')) end = u_.size();
    }
    return end < u_.size() ? end : k;
  }

  // The first unit at or after a position that a search stops at: a later
  // search from inside the span already searched has the same answer, so
  // many NULs in one line cost one pass, not one each.
  struct NextStop {
    size_t from = SIZE_MAX;
    size_t stop = 0;
    template <typename Search>
    size_t Find(size_t k, Search&& search) {
      if (from > k || k > stop) {
        from = k;
        stop = search(k);
      }
      return stop;
    }
  };

  // After a key name (starting at nameStart, ending at k): optional closing
  // quote, gaps, = or :, gaps, value. Returns where scanning goes on.
  size_t MaskValueAfterKey(size_t nameStart, size_t k, Secrecy secrecy) {
    const bool jsonName = IsQuote(k);
    if (jsonName) ++k;
    k = SkipGaps(k);
    if (k >= u_.size() || (u_[k].c != '=' && u_[k].c != ':')) return k;
    const Level separator = u_[k].level;
    const bool pair = u_[k].c == '=';
    k = SkipGaps(k + 1);
    if (k >= u_.size()) return k;

    size_t begin = k, end;
    if (IsQuote(k)) {
      begin = k + 1;
      end = QuotedEnd(begin, u_[k].level);
    } else if (secrecy == Secrecy::kTextValue && !pair) {
      return k;  // a bare value after a colon: a number, or a text of the library's own
    } else if (u_[k].c == '{' || u_[k].c == '[') {
      end = BracketEnd(k);
    } else if (jsonName) {
      end = PlainEnd(k, separator, JsonValueStop());
    } else {
      end = PlainEnd(k, separator, BareNameValueStop(nameStart, pair));
    }
    if (end > begin) spans_.push_back(Span{u_[begin].begin, static_cast<uint32_t>(u_[end - 1].end())});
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
    j = SkipGaps(j);
    return j < u_.size() && (u_[j].c == '=' || u_[j].c == ':');
  }

  // What ends an unquoted value besides blanks before another pair or
  // switch (each stop only when written at the separator's level or above):
  // characters, and string quotes written at chosen levels.
  struct ValueStop {
    std::string_view characters;
    uint8_t quoteLevels = 0;  // bit (1 << Level)
  };

  // A JSON member's bare value (a number, true, ...) and whatever a lenient
  // reader takes for one.
  static ValueStop JsonValueStop() {
    return ValueStop{"&,;}]\"\r\n", 0};
  }

  // A value after a bare name runs as far as the reader that takes it reads:
  // a pair's to the next & (the pair text's reader) or blank (the launch
  // text's and the switches' readers), a colon's also to the next , (the
  // hall's "extraInfo:" text). A , ; } ] or " inside such a value is part of
  // it, except the quote that closes the JSON string the pair stands in. In
  // the line itself each quote's writing tells which string it closes; in a
  // level decoded from it the outer strings' quotes look like the inner ones,
  // so there every string quote ends the value: what runs on past it, the
  // line's own reading masks.
  ValueStop BareNameValueStop(size_t nameStart, bool pair) {
    const uint8_t everyLevel = (1 << kRaw) | (1 << kEscaped) | (1 << kPercent);
    return ValueStop{pair ? "&" : "&,", outermost_ ? StringsAround(nameStart) : everyLevel};
  }

  // Whether a quote at k is one that opens or closes a string at its level:
  // a quote after a backslash of that same writing is a deeper level's.
  bool IsStringQuote(size_t k) const {
    if (u_[k].c != '"') return false;
    return u_[k].level == kRaw || k == 0 || u_[k - 1].c != '\\' || u_[k - 1].level != u_[k].level;
  }

  // The levels at which unit k stands inside a quoted string: an odd number
  // of string quotes written at that level before it. Counted once per text.
  uint8_t StringsAround(size_t k) {
    if (stringsAround_.empty()) {
      stringsAround_.resize(u_.size());
      uint8_t inside = 0;
      for (size_t i = 0; i < u_.size(); ++i) {
        stringsAround_[i] = inside;
        if (IsStringQuote(i)) inside ^= static_cast<uint8_t>(1 << u_[i].level);
      }
    }
    return stringsAround_[k];
  }

  // The end of an unquoted value: at a stop written at the separator's level
  // or above (an encoded & inside a plain value is part of it), and at blanks
  // only when another pair or switch follows them.
  size_t PlainEnd(size_t k, Level separator, const ValueStop& stop) const {
    while (k < u_.size()) {
      const Unit& unit = u_[k];
      const bool counts = unit.level != kPercent || separator == kPercent;
      if (counts && (stop.characters.find(unit.c) != std::string_view::npos ||
                     ((stop.quoteLevels & (1 << unit.level)) != 0 && IsStringQuote(k)))) {
        return k;
      }
      if (IsBlank(unit.c)) {
        size_t next = k;
        while (next < u_.size() && IsBlank(u_[next].c)) ++next;
        if (next >= u_.size() || StartsPairOrSwitch(next)) return k;
        k = next;
        continue;
      }
      ++k;
    }
    return k;
  }

  std::vector<Unit> u_;
  const std::vector<std::string_view>& moreKeys_;
  const bool outermost_;
  std::vector<Span> spans_;
  std::vector<uint8_t> stringsAround_;  // by unit, filled when first asked
  NextStop nameQuote_[3];  // by the level the name's opening quote is written at
  NextStop pairStop_;
};

// A text with one more level of JSON escapes decoded, and for each of its bytes
// the bytes of the line it was read from.
struct DecodedLevel {
  std::string text;
  std::vector<Span> origin;
};

void AppendUtf8(uint32_t code, std::string& out) {
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;  // half a pair: no character of its own
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The code unit of a \uXXXX escape at text[i], or -1 when none stands there.
int32_t UnicodeEscapeAt(const std::string& text, size_t i) {
  if (i + 5 >= text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  int32_t code = 0;
  for (size_t d = i + 2; d < i + 6; ++d) {
    const int digit = HexValue(text[d]);
    if (digit < 0) return -1;
    code = code * 16 + digit;
  }
  return code;
}

// The JSON escape at text[i], decoded onto out as a JSON reader decodes it;
// the bytes it takes, or 0 when none starts there (out is then unchanged).
size_t DecodeEscape(const std::string& text, size_t i, std::string& out) {
  if (text[i] != '\\' || i + 1 >= text.size()) return 0;
  switch (text[i + 1]) {
    case '"': case '\\': case '/': out += text[i + 1]; return 2;
    case 'b': out += '\b'; return 2;
    case 'f': out += '\f'; return 2;
    case 'n': out += '\n'; return 2;
    case 'r': out += '\r'; return 2;
    case 't': out += '\t'; return 2;
    case 'u': {
      const int32_t code = UnicodeEscapeAt(text, i);
      if (code < 0) return 0;
      // A pair of escapes writes one character beyond the 16-bit range, as a
      // JSON reader joins them.
      const int32_t low = UnicodeEscapeAt(text, i + 6);
      if (code >= 0xD800 && code <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(0x10000 + ((static_cast<uint32_t>(code) - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00),
                   out);
        return 12;
      }
      AppendUtf8(static_cast<uint32_t>(code), out);
      return 6;
    }
    default: return 0;  // not an escape: the backslash stands for itself
  }
}

// Where the text's first escape starts (its size when it holds none).
size_t FirstEscape(const std::string& text) {
  std::string scratch;
  for (size_t i = text.find('\\'); i != std::string::npos; i = text.find('\\', i + 1)) {
    if (DecodeEscape(text, i, scratch) > 0) return i;
  }
  return text.size();
}

// False when the text holds no escape (nothing deeper to read).
bool DecodeOneLevel(const std::string& text, const std::vector<Span>& origin, DecodedLevel& out) {
  auto from = [&](size_t begin, size_t width) {
    if (origin.empty()) return Span{static_cast<uint32_t>(begin), static_cast<uint32_t>(begin + width)};
    return Span{origin[begin].begin, origin[begin + width - 1].end};
  };
  out.text.clear();
  out.origin.clear();
  bool decoded = false;
  size_t i = 0;
  while (i < text.size()) {
    size_t width = DecodeEscape(text, i, out.text);
    if (width > 0) {
      decoded = true;
    } else {
      out.text += text[i];
      width = 1;
    }
    out.origin.resize(out.text.size(), from(i, width));
    i += width;
  }
  return decoded;
}

// The line bytes behind text[begin, end).
Span Origin(const std::vector<Span>& origin, size_t begin, size_t end) {
  if (origin.empty()) return Span{static_cast<uint32_t>(begin), static_cast<uint32_t>(end)};
  return Span{origin[begin].begin, origin[end - 1].end};
}

}  // namespace

std::string MaskSecrets(const std::string& line, const std::vector<std::string_view>& moreKeys) {
  // Positions are kept in 32 bits; no log line comes near that.
  if (line.size() > UINT32_MAX / 2) return std::string(kMask);

  std::vector<Span> spans = ValueFinder(line, moreKeys, true).Find();
  // JSON nested in strings: each level's reading adds what it finds (only
  // more gets masked), in the line's own bytes. Levels are read until one
  // holds no escape, however the writer escaped: a level written with \u005c
  // and \u0022 grows by a few bytes, not twofold, so a line of n bytes may
  // hold some n/20 levels, and reading them all would cost n squared.
  DecodedLevel level;
  DecodedLevel deeper;
  const std::string* text = &line;
  size_t budget = line.size() > SIZE_MAX / kReadingsPerByte ? SIZE_MAX : kReadingsPerByte * line.size();
  while (text->find('\\') != std::string::npos) {
    if (text->size() > budget) {
      // Past the budget, whatever a deeper level holds lies after this
      // level's first escape (a value nested deeper is quoted by escapes
      // here; before it, every level reads the same text). That part is
      // masked whole, with the name or gap that may lead into it.
      size_t first = FirstEscape(*text);
      if (first == text->size()) break;
      while (first > 0 && (IsNameChar((*text)[first - 1]) || IsGap((*text)[first - 1]))) --first;
      spans.push_back(Span{Origin(level.origin, first, first + 1).begin, static_cast<uint32_t>(line.size())});
      break;
    }
    budget -= text->size();
    if (!DecodeOneLevel(*text, level.origin, deeper)) break;
    for (const Span found : ValueFinder(deeper.text, moreKeys, false).Find()) {
      spans.push_back(Origin(deeper.origin, found.begin, found.end));
    }
    std::swap(level, deeper);
    text = &level.text;
  }
  if (spans.empty()) return line;

  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  std::string out;
  out.reserve(line.size());
  size_t copied = 0;  // line[0, copied) is in out
  for (size_t i = 0; i < spans.size();) {
    Span merged = spans[i++];
    // Overlapping and touching values become one mask.
    while (i < spans.size() && spans[i].begin <= merged.end) merged.end = std::max(merged.end, spans[i++].end);
    out.append(line, copied, merged.begin - copied);
    out.append(kMask);
    copied = merged.end;
  }
  out.append(line, copied, std::string::npos);
  return out;
}

std::string MaskSecrets(const std::string& line) { return MaskSecrets(line, {}); }

std::string MaskScrambledAnswer(const std::string& answer) { return MaskSecrets(answer, {"d"}); }
