/*
 * Turns launch texts into "k=v&k=v" pair texts: each parser splits the text on blanks with
 * SplitPieces and then rewrites or filters the tokens. parseExtraInfo and ParseDashArgs build
 * their output in token order. ParseLaunchTokens collects pairs in a StringHashMap, so repeated
 * keys collapse while keeping the order in which they first appeared. UrlDecode,
 * removeNULCharacters and ChangeServerIdKey are standalone helpers on such texts.
 */
#include "text/launch_text.h"

#include <cstdlib>

#include "text/string_hash_map.h"
#include "text/text_pieces.h"

namespace {

constexpr char kExtraInfo[] = "extraInfo:";
// This is the length of "extraInfo:" itself, so a shorter token cannot hold it.
constexpr size_t kExtraInfoMinToken = 10;

bool IsHexDigit(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

int HexValue(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return u - 'A' + 10;
}

// The "ext" value's own percent decoding: the two characters after a "%" are
// read as one number by strtol's base-16 rules (so "4G" reads as 4). When they
// do not start a number at all the "%" is copied and the walk goes on.
std::string DecodeExtValue(const std::string& value) {
  std::string decoded;
  for (size_t i = 0; i < value.size(); ++i) {
    // Both characters after the "%" must exist, so a "%" in either of the last two places is
    // copied as it is.
    if (value[i] == '%' && i + 2 < value.size()) {
      const char digits[3] = {value[i + 1], value[i + 2], '\0'};
      char* end = nullptr;
      const long number = std::strtol(digits, &end, 16);
      if (end != digits) {
        decoded += static_cast<char>(static_cast<unsigned long>(number) & 0xFF);
        i += 2;
        continue;
      }
    }
    decoded += value[i];
  }
  return decoded;
}

}  // namespace

std::string parseExtraInfo(const std::string& launchText) {
  std::string out;
  for (std::string token : SplitPieces(launchText, ' ')) {
    if (token.size() >= kExtraInfoMinToken) {
      const size_t at = token.find(kExtraInfo);
      // Everything before the marker is dropped along with the marker itself. sizeof counts the
      // terminating NUL, hence the minus one.
      if (at != std::string::npos) token = token.substr(at + sizeof kExtraInfo - 1);
    }
    for (char& c : token) {
      if (c == ':') c = '=';
    }
    for (char& c : token) {
      if (c == ',') c = '&';
    }
    // Example: "a extraInfo:x:1,y:2" gives "a&x=1&y=2". An empty token from two blanks in a row
    // still adds its "&".
    out += token;
    out += '&';
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::string ParseLaunchTokens(const std::string& launchText) {
  StringHashMap pairs;
  for (const std::string& token : SplitPieces(launchText, ' ')) {
    auto pair = CutAtFirstEquals(token);
    if (!pair || pair->first == "dlldir") continue;
    if (pair->first != "ext") {
      pairs.set(pair->first, pair->second);
      continue;
    }
    // Example: "a=1 ext=b%3D2,a%3D3 dlldir=x" decodes ext to "b=2,a=3" and yields "a=3&b=2". Key a
    // keeps its first place but takes the later value.
    for (const std::string& piece : SplitPieces(DecodeExtValue(pair->second), ',')) {
      auto inner = CutAtFirstEquals(piece);
      if (inner && inner->first != "dlldir") pairs.set(inner->first, inner->second);
    }
  }
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out += '&';
    out += key + "=" + value;
  }
  return out;
}

std::vector<std::string> SplitBySpace(const std::string& text) { return SplitPieces(text, ' '); }

std::string UrlDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
      // Example: "%41" gives 4*16+1 = 65, the byte "A".
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else if (c == '+') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string ParseDashArgs(const std::string& launchText) {
  std::string out;
  bool first = true;
  for (const std::string& token : SplitBySpace(launchText)) {
    if (token.size() < 2 || token.compare(0, 2, "--") != 0) continue;
    // The "--" is cut off first, and a token without "=", such as "--flag", is skipped.
    auto pair = CutAtFirstEquals(std::string_view(token).substr(2));
    if (!pair) continue;
    if (!first) out += '&';
    first = false;
    out += pair->first + "=" + UrlDecode(pair->second);
  }
  return out;
}

std::string removeNULCharacters(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\0') out += c;
  }
  return out;
}

std::string ChangeServerIdKey(const std::string& text, const std::string& newKey) {
  static constexpr char kKey[] = "server_id=";
  constexpr size_t kKeyLength = sizeof kKey - 1;
  const size_t at = text.find(kKey);
  if (at == std::string::npos) return text;
  // A match inside a longer key, as in "xserver_id=1&server_id=2", leaves the text unchanged,
  // because only the first match is checked. Example: "a=1&server_id=5" with newKey "sid=" gives
  // "a=1&sid=5".
  if (at != 0 && text[at - 1] != '&') return text;
  return text.substr(0, at) + newKey + text.substr(at + kKeyLength);
}
