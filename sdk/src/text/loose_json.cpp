/*
 * Repairs the loose object text that some launchers write with bare keys and values.
 * ExtractBraceBlock cuts the object out of the surrounding launch text. FixJsonQuotes first asks
 * cJSON whether the text already parses. Only if it does not, the function walks the text once,
 * tracking bracket depth and whether a key or a value comes next, and wraps each bare run in
 * quotation marks.
 */
#include "text/loose_json.h"

#include <cstring>

#include "cJSON.h"

namespace {

// The classes of the C locale, whatever locale the process has set: launch
// texts are UTF-8, and no byte of 0x80 or above is a letter here.
bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(unsigned char c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsNameStart(unsigned char c) { return IsAlpha(c) || c == '_'; }
bool IsNameChar(unsigned char c) { return IsAlnum(c) || c == '_'; }

bool CJsonAccepts(const std::string& text) {
  const char* begin = text.c_str();
  // The length counts up to the first NUL plus its terminator, so cJSON never reads past the
  // string.
  cJSON* parsed = cJSON_ParseWithLengthOpts(begin, std::strlen(begin) + 1, nullptr, 0);
  if (parsed == nullptr) return false;
  cJSON_Delete(parsed);
  return true;
}

}  // namespace

std::string ExtractBraceBlock(const std::string& text, size_t start) {
  int depth = 0;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}') {
      // The block starts at start itself, not at its first "{". Inner braces raise depth, and
      // their "}" only lower it.
      if (depth == 1) return text.substr(start, i - start + 1);
      --depth;
    }
  }
  return {};
}

std::string FixJsonQuotes(const std::string& text) {
  if (text.empty() || CJsonAccepts(text)) return text;

  std::string out;
  out.reserve(text.size() + text.size() / 2);
  int depth = 0;
  bool expectKey = false;
  bool afterColon = false;
  auto quoteRun = [&](size_t from, auto&& inRun) {
    size_t end = from;
    while (end < text.size() && inRun(static_cast<unsigned char>(text[end]))) ++end;
    out += '"';
    out.append(text, from, end - from);
    out += '"';
    return end;
  };

  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '[' || c == '{') {
      ++depth;
      // Keys are quoted only at the outer level, so the keys of deeper pairs stay bare.
      expectKey = depth == 1;
      afterColon = false;
    } else if (c == ']' || c == '}') {
      --depth;
      expectKey = false;
      afterColon = false;
    } else if (c == ',') {
      expectKey = depth == 1;
      afterColon = false;
    } else if (c == ':') {
      expectKey = false;
      afterColon = true;
    } else if (expectKey && IsNameStart(c)) {
      i = quoteRun(i, IsNameChar);
      continue;
    } else if (afterColon && IsNameStart(c)) {
      i = quoteRun(i, IsNameChar);
      afterColon = false;
      continue;
    } else if (afterColon && !IsSpace(c)) {
      // Example: "{a:1,b:x}" becomes {"a":"1","b":"x"}. A run that does not start like a name ends
      // at a blank, "," or "}".
      i = quoteRun(i, [](unsigned char b) { return !IsSpace(b) && b != ',' && b != '}'; });
      afterColon = false;
      continue;
    }
    out += static_cast<char>(c);
    ++i;
  }
  return out;
}
