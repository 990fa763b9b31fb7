/*
 * Converts between pair texts and flat cJSON objects. QueryToJson adds one string member per pair.
 * JsonToQuery writes each named member back through QueryValueText, which formats numbers with
 * NumberText. IsJsonObjectText checks brace counts only.
 */
#include "text/query_json.h"

#include <charconv>
#include <cstdint>

#include "text/text_pieces.h"

namespace {

// Integral doubles inside the 64-bit range print as integers.
constexpr double kIntegerLimit = 9.2e18;

std::string NumberText(double value) {
  // Example: 3.0 prints as "3". 19999.99 fails the round-trip test and goes on to to_chars.
  if (value >= -kIntegerLimit && value <= kIntegerLimit) {
    const auto integer = static_cast<int64_t>(value);
    if (static_cast<double>(integer) == value) return std::to_string(integer);
  }
  // Shortest round-trip form: an amount such as 19999.99 must reach the
  // platform unchanged, not rounded to six significant digits.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

cJSON* QueryToJson(const std::string& pairText) {
  cJSON* object = cJSON_CreateObject();
  if (object == nullptr) return nullptr;
  for (const std::string& piece : SplitPieces(pairText, '&')) {
    if (auto pair = CutAtFirstEquals(piece)) {
      cJSON_AddStringToObject(object, pair->first.c_str(), pair->second.c_str());
    }
  }
  return object;
}

std::string JsonToQuery(const cJSON* object) {
  std::string text;
  if (object == nullptr) return text;
  for (const cJSON* member = object->child; member != nullptr; member = member->next) {
    // Members without a name, such as array elements, are skipped.
    if (member->string == nullptr) continue;
    if (!text.empty()) text += '&';
    text += member->string;
    text += '=';
    text += QueryValueText(member);
  }
  return text;
}

std::string QueryValueText(const cJSON* member) {
  if (cJSON_IsString(member) && member->valuestring != nullptr) return member->valuestring;
  if (cJSON_IsNumber(member)) return NumberText(member->valuedouble);
  // Objects, arrays, booleans and null give an empty value.
  return {};
}

bool IsJsonObjectText(const std::string& text) {
  if (text.empty() || text[0] != '{') return false;
  int depth = 1;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}') {
      // Example: "{a{}}x" gives true, while "{a{}" gives false because depth ends at 1.
      if (--depth == 0) return true;
    }
  }
  return false;
}
