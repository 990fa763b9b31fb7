// Launcher log lines that carry the player's token in a command text, written
// in the forms the launcher's JSON reader (jsoncpp, comments allowed) takes:
// blanks, line ends and comments around the members, the name maybe written
// with \u escapes, the value a string (maybe holding escapes or comment marks)
// or a number. For the masking's property test (unit test and fuzz target):
// the reader finds the token in `json`, and RedactForLog of `line` must never
// hold `written`. Header only, no Windows call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "secret_line_forms.h"

namespace token_lines {

// The same replayable generator as the channel library's secret forms.
using Random = secret_forms::Random;

struct TokenLine {
  std::string line;     // as logged: a fixed text, then the command text
  std::string json;     // the command text alone
  std::string written;  // the token as written in the text
  std::string token;    // the token as the reader gives it (string value)
  bool isNumber = false;
};

// What may stand between tokens: blanks and line ends, and (where `comments`)
// comments of both kinds, some holding quotes or colons.
inline std::string Gap(Random& random, bool comments) {
  static constexpr std::string_view kPieces[] = {
      " ", "\t", "\r\n", "\n", "\r", "/*c*/", "/**/", "/* \"x\": \"y\" */", "/*\n*/", "/*/ */", "// c\n", "//\"z\":\r\n",
      "// \r"};
  const uint32_t kinds = comments ? std::size(kPieces) : 5;
  std::string gap;
  for (uint32_t n = random.Next(4); n > 0; --n) gap += kPieces[random.Next(kinds)];
  return gap;
}

inline std::string Letters(Random& random, size_t minimum) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string word;
  for (size_t length = minimum + random.Next(9); word.size() < length;) {
    word += kAlphabet[random.Next(kAlphabet.size())];
  }
  return word;
}

inline TokenLine MakeTokenLine(Random& random) {
  static constexpr std::string_view kPrefixes[] = {"IsGameExit:", "m_strCmdJson is:", "reader.parse:", ""};
  // Pieces of a string value: as written, and as the reader decodes them.
  static constexpr std::string_view kWritten[] = {"\\\"", "\\\\", "/*", "*/", "//", " ", "\\n", "\\u0041", ":", ","};
  static constexpr std::string_view kDecoded[] = {"\"", "\\", "/*", "*/", "//", " ", "\n", "A", ":", ","};
  TokenLine out;
  if (random.Next(4) == 0) {
    out.isNumber = true;
    out.written = std::to_string(100000000 + random.Next(900000000));
    out.token = out.written;
  } else {
    // Appended: a literal + a temporary string draws a false -Wrestrict from the 32-bit GCC 12.
    out.written = "S";
    out.written += Letters(random, 8);
    out.token = out.written;
    for (uint32_t n = random.Next(4); n > 0; --n) {
      const uint32_t piece = random.Next(std::size(kWritten));
      const std::string word = Letters(random, 1);
      out.written += std::string(kWritten[piece]) + word;
      out.token += std::string(kDecoded[piece]) + word;
    }
  }
  const std::string value = out.isNumber ? out.written : "\"" + out.written + "\"";
  std::string json = "{";
  json += Gap(random, true);
  if (random.Next(2)) json += "\"tokenLogin\":" + Gap(random, true) + "\"1\"," + Gap(random, true);
  // The reader takes no comment between a name and its colon.
  const std::string name = secret_forms::JsonName(random, "token");
  json += "\"" + name + "\"" + Gap(random, false) + ":" + Gap(random, true) + value + Gap(random, true);
  if (random.Next(2)) json += "," + Gap(random, true) + "\"source\":\"TC\"" + Gap(random, true);
  json += "}";
  out.json = json;
  out.line = std::string(kPrefixes[random.Next(std::size(kPrefixes))]) + json;
  return out;
}

}  // namespace token_lines
