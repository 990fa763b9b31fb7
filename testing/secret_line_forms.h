// Lines that carry a secret in every form the debug log masks, for the
// masking's property test (unit test and fuzz target): MaskSecrets of such a
// line must never contain the secret as it was written, nor the tail of a
// value that holds separators. Header only, no
// Windows call; driven by any source of random numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace secret_forms {

inline const std::vector<std::string>& SecretKeys() {
  static const std::vector<std::string> keys = {"token", "tokenLogin", "key",    "openkey",      "pfkey",
                                                "skey",  "sign",       "xlData", "auth_key",     "authKey",
                                                "ticket", "callback_key", "tcext", "p"};
  return keys;
}

// A small deterministic generator, so a failing case can be replayed.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
  uint32_t Next(uint32_t below) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return below == 0 ? 0 : static_cast<uint32_t>(state_ % below);
  }
  bool Coin() { return Next(2) == 1; }

 private:
  uint64_t state_;
};

struct Line {
  std::string text;
  std::string secret;  // as written in text
  std::string form;
  std::string tail;    // the secret's last word after a separator, as written; empty when none
};

inline constexpr std::string_view kWordChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._~+/";

inline std::string Word(Random& random, std::string_view alphabet, size_t minimum) {
  std::string word;
  const size_t length = minimum + random.Next(10);
  for (size_t i = 0; i < length; ++i) word += alphabet[random.Next(static_cast<uint32_t>(alphabet.size()))];
  return word;
}

// What ends a JSON member's bare value but not a pair's, a switch's or the
// hall's k:v value (the last one ends at ","): inside such values they are
// part of the secret.
inline constexpr std::string_view kValueSeparators = ",;}]\"";
inline constexpr std::string_view kColonValueSeparators = ";}]\"";

// Words joined by blanks: the first may hold = and -, the later ones only
// word characters (a later "x=y" would read as a pair of its own). Sometimes
// more words follow, joined by separators; the last of them is the line's
// tail (letters and digits only, so every form writes it as it is).
inline std::string PlainSecret(Random& random, std::string_view separators = {}, std::string* tail = nullptr) {
  std::string secret = Word(random, std::string(kWordChars) + "=-", 8);
  for (uint32_t n = random.Next(3); n > 0; --n) {
    secret += ' ';
    secret += Word(random, kWordChars, 1);
  }
  if (separators.empty() || tail == nullptr) return secret;
  for (uint32_t n = random.Next(3); n > 0; --n) {
    secret += separators[random.Next(static_cast<uint32_t>(separators.size()))];
    *tail = Word(random, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 8);
    secret += *tail;
  }
  return secret;
}

// Any text, written as a JSON string body: quotes, backslashes, blanks, CJK.
inline std::string JsonSecretWritten(Random& random) {
  static const std::vector<std::string> pieces = {"\\\"", "\\\\", " ", "\t", "\xE7\x8E\xA9", ":", ",", "}", "=", "&"};
  std::string secret = Word(random, kWordChars, 8);
  for (uint32_t n = random.Next(4); n > 0; --n) {
    secret += pieces[random.Next(static_cast<uint32_t>(pieces.size()))] + Word(random, kWordChars, 1);
  }
  return secret;
}

// The byte as `prefix` and two hex digits: "%2F", or a JSON escape "\u002f".
inline void AppendHexByte(std::string& out, const char* prefix, unsigned char c, const char* hex) {
  out += prefix;
  out += hex[c >> 4];
  out += hex[c & 15];
}

inline std::string PercentEncoded(std::string_view text, bool lowerHex) {
  const char* hex = lowerHex ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      AppendHexByte(out, "%", c, hex);
    }
  }
  return out;
}

// The key in a random letter case.
inline std::string Cased(Random& random, const std::string& key) {
  std::string out = key;
  const uint32_t style = random.Next(3);
  for (char& c : out) {
    const bool upper = style == 1 || (style == 2 && random.Coin());
    if (c >= 'a' && c <= 'z' && upper) c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The key as a JSON member name, some or all of its letters as \u00XX.
inline std::string JsonName(Random& random, const std::string& key) {
  const uint32_t style = random.Next(3);  // plain, first letter escaped, every letter escaped
  std::string out;
  const char* hex = random.Coin() ? "0123456789abcdef" : "0123456789ABCDEF";
  for (size_t i = 0; i < key.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (style == 2 || (style == 1 && i == 0)) {
      AppendHexByte(out, "\\u00", c, hex);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// How a JSON writer escapes: each of quote, backslash and control character
// in the short form (\" \\ \n) or as \u00XX, with lower or upper hex digits.
struct JsonEscapes {
  bool unicodeQuote = false;
  bool unicodeBackslash = false;
  bool unicodeControls = false;
  bool upperHex = false;
};

inline JsonEscapes RandomEscapes(Random& random) {
  JsonEscapes escapes;
  escapes.unicodeQuote = random.Coin();
  escapes.unicodeBackslash = random.Coin();
  escapes.unicodeControls = random.Coin();
  escapes.upperHex = random.Coin();
  return escapes;
}

// The text as the body of a JSON string: quotes, backslashes and control
// characters escaped, everything else as it is.
inline std::string JsonEscaped(std::string_view text, const JsonEscapes& escapes = {}) {
  const char* const hex = escapes.upperHex ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    bool unicode = c < 0x20 && escapes.unicodeControls;
    if (c == '"') unicode = escapes.unicodeQuote;
    if (c == '\\') unicode = escapes.unicodeBackslash;
    if (unicode) {
      AppendHexByte(out, "\\u00", c, hex);
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          AppendHexByte(out, "\\u00", c, hex);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// What a JSON reader skips around a colon: cJSON skips every byte from 1 to
// 32 (blanks, tabs, line breaks and the other control characters).
inline std::string JsonGap(Random& random) {
  std::string gap;
  for (uint32_t n = random.Next(4); n > 0; --n) gap += static_cast<char>(1 + random.Next(32));
  return gap;
}

inline constexpr int kFormCount = 18;

// Whether the form's value stands bare after a colon (k: v, "k":7): a number
// or word there is no text, so keys masked only where their value is text
// are not drawn in these forms.
inline bool BareValueAfterColon(int form) { return form == 3 || form == 6; }

// One line of form `form` (0..kFormCount-1) carrying a fresh secret under
// `key`; textOnly: a quoted value where the form may also write a number.
inline Line MakeLine(Random& random, const std::string& key, int form, bool textOnly = false) {
  const std::string k = Cased(random, key);
  Line line;
  switch (form) {
    case 0:
      line.secret = PlainSecret(random, kValueSeparators, &line.tail);
      line.text = "uid=7&" + k + "=" + line.secret + "&pf=1";
      line.form = "pair text";
      break;
    case 1:
      line.secret = PlainSecret(random, kValueSeparators, &line.tail);
      line.text = "a=1 " + k + " = " + line.secret;
      line.form = "pair with blanks around =";
      break;
    case 2:
      line.secret = PlainSecret(random, kValueSeparators, &line.tail);
      line.text = "--source=TC --" + k + "=" + line.secret + " --winid=5";
      line.form = "switch";
      break;
    case 3:
      line.secret = PlainSecret(random, kColonValueSeparators, &line.tail);
      line.text = "\xE6\xB8\xB8\xE6\x88\x8F " + k + ": " + line.secret;
      line.form = "colon";
      break;
    case 4:
      line.secret = JsonSecretWritten(random);
      line.text = "{\"a\":1,\"" + JsonName(random, k) + "\":\"" + line.secret + "\",\"b\":\"x\"}";
      line.form = "json";
      break;
    case 5: {
      static const char* const around[] = {" : ", "\t:\t", " :", ": ", "\t: "};
      line.secret = JsonSecretWritten(random);
      line.text = "{ \"" + JsonName(random, k) + "\"" + around[random.Next(5)] + "\"" + line.secret + "\" }";
      line.form = "json, blanks or tabs around the colon";
      break;
    }
    case 6:
      line.secret = std::to_string(100000000 + random.Next(900000000));
      line.text = "{\"" + JsonName(random, k) + "\" : " + line.secret + ",\"b\":2}";
      line.form = "json number";
      break;
    case 7:
      line.secret = Word(random, kWordChars, 8) + " " + Word(random, kWordChars, 1);
      line.text = "data:\"{\\\"a\\\":1,\\\"" + k + "\\\":\\\"" + line.secret + "\\\"}\"";
      line.form = "escaped json inside a json string";
      break;
    case 8: {
      const std::string plain = PlainSecret(random, kValueSeparators, &line.tail);
      line.secret = PercentEncoded(plain, random.Coin());
      const bool lower = random.Coin();
      line.text = "ext=a" + std::string(lower ? "%3d" : "%3D") + "1" + (random.Coin() ? "%2C" : "%26") + k +
                  (lower ? "%3d" : "%3D") + line.secret + "&b=2";
      line.form = "pairs inside a percent-encoded value";
      break;
    }
    case 9: {
      const std::string plain = PlainSecret(random);
      line.secret = PercentEncoded(plain, false);
      line.text = "ext=%7B%22a%22%3A1%2C%22" + k + "%22%3A%22" + line.secret + "%22%7D&b=2";
      line.form = "json inside a percent-encoded value";
      break;
    }
    case 10:
      line.secret = PercentEncoded(PlainSecret(random, kValueSeparators, &line.tail) + "&x", true);
      line.text = "cb=1&" + k + "=" + line.secret;
      line.form = "percent-encoded value of a pair";
      break;
    case 11:
      line.secret = PlainSecret(random, kValueSeparators, &line.tail);
      line.text = "https://h/x?ct=user&" + k + "=" + line.secret;
      line.form = "url query";
      break;
    case 12:
      line.secret = "{\"x\":\"" + Word(random, kWordChars, 8) + "\"}";
      line.text = "--" + k + "=" + line.secret + " --winid=5";
      line.form = "json object value";
      break;
    case 13:
      line.secret = PlainSecret(random, kValueSeparators, &line.tail);
      line.text = "[tag] " + k + "=" + line.secret;
      line.form = "value up to the end of the line";
      break;
    case 14: {
      const bool number = random.Coin() && !textOnly;
      line.secret = number ? std::to_string(100000000 + random.Next(900000000)) : JsonSecretWritten(random);
      line.text = "{\"a\":1," + JsonGap(random) + "\"" + JsonName(random, k) + "\"" + JsonGap(random) + ":" +
                  JsonGap(random) + (number ? line.secret : "\"" + line.secret + "\"") + JsonGap(random) + "}";
      line.form = "json, any bytes a reader skips around the colon";
      break;
    }
    case 15:
      line.secret = JsonSecretWritten(random);
      if (random.Coin()) {
        line.text = "{\"a\":1,\"" + JsonName(random, k) + "\\u0000" + Word(random, kWordChars, 0) + "\":\"" +
                    line.secret + "\"}";
      } else {
        line.secret = Word(random, kWordChars, 8);
        line.text = "uid=7&" + k + std::string(1, '\0') + Word(random, kWordChars, 0) + "=" + line.secret + "&pf=1";
      }
      line.form = "name that a NUL ends";
      break;
    case 16: {
      // A JSON text in a string of a JSON text in a string ..., two to four
      // levels down; every level may break its lines.
      line.secret = JsonSecretWritten(random);
      std::string text = "{\"a\":1,\"" + JsonName(random, k) + "\"" + JsonGap(random) + ":" + JsonGap(random) +
                         "\"" + line.secret + "\"}";
      for (uint32_t levels = 2 + random.Next(3); levels > 0; --levels) {
        const JsonEscapes escapes = RandomEscapes(random);
        text = "{\"x\":" + JsonGap(random) + "\"" + JsonEscaped(text, escapes) + "\",\"y\":2}";
        line.secret = JsonEscaped(line.secret, escapes);
      }
      line.text = "callback data----" + text;
      line.form = "json nested in strings, several levels down";
      break;
    }
    default:
      line.secret = JsonSecretWritten(random);
      line.text = "[ApiClient] user/login decrypted: {\r\n  \"user_id\": \"u1\",\r\n  \"" + JsonName(random, k) +
                  "\"\r\n    :\r\n    \"" + line.secret + "\"\r\n}";
      line.form = "unscrambled answer with line breaks";
      break;
  }
  return line;
}

// How deep the tests carry a line in JSON strings: the masking reads every
// level that holds an escape; ten levels escaped the short way make lines of
// some KiB, longer than the log's lines of outside text.
inline constexpr int kDeepestNesting = 10;

// The line carried in a JSON string `levels` deep, as an answer or a game's
// text may carry it, each level escaped as `escapesOf(level)` says (the
// innermost is level 0); the secret escaped alike.
template <typename EscapesOf>
Line NestedWith(const Line& line, int levels, EscapesOf&& escapesOf) {
  Line nested = line;
  for (int n = 0; n < levels; ++n) {
    const JsonEscapes escapes = escapesOf(n);
    nested.text = "{\"data\":\"" + JsonEscaped(nested.text, escapes) + "\"}";
    nested.secret = JsonEscaped(nested.secret, escapes);
  }
  if (levels > 0) nested.form += ", carried " + std::to_string(levels) + " strings deep";
  return nested;
}

// Every level escaped the short way.
inline Line Nested(const Line& line, int levels) {
  return NestedWith(line, levels, [](int) { return JsonEscapes{}; });
}

// Each level escaped its own random way.
inline Line Nested(const Line& line, int levels, Random& random) {
  return NestedWith(line, levels, [&](int) { return RandomEscapes(random); });
}

}  // namespace secret_forms
