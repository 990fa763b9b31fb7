/*
 * Fills a CmdMembers from the command text's JSON object, one member at a time. Each ANSI string
 * goes through the injected codec to become wide. LeadingDecimal gives the single numeric member
 * its _wtoi-style value. A member that is missing or is not a string leaves the earlier value in
 * place, so the struct can carry defaults or the result of a previous read.
 */
#include "page/cmd_members.h"

#include <climits>

#include <json/reader.h>
#include <json/value.h>

namespace {

// Sets `target` when `key` is a JSON string.
bool TakeText(const Json::Value& root, const char* key, const AnsiCodec& codec, std::wstring& target) {
  // `root` is const, so a missing key yields a null value and adds no member.
  const Json::Value& value = root[key];
  if (!value.isString()) return false;
  target = codec.widen(value.asString());
  return true;
}

}  // namespace

int LeadingDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops as soon as the value passes INT_MAX + 1, so the long long never overflows. Keeping
    // INT_MAX + 1 lets "-2147483648" negate to exactly INT_MIN, while "99999999999" breaks early
    // and clamps to INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

CmdJsonRead ReadCmdMembers(const std::string& ansiText, const AnsiCodec& codec, CmdMembers& m) {
  // An empty text is never handed to the parser.
  if (ansiText.empty()) return CmdJsonRead::kEmpty;
  Json::Value root;
  try {
    if (!Json::Reader().parse(ansiText, root)) return CmdJsonRead::kNotJson;
  } catch (const std::exception&) {
    // A throw counts as kRead with nothing taken, so the caller goes on as it would for an object
    // without members.
    return CmdJsonRead::kRead;
  }
  if (!root.isObject()) return CmdJsonRead::kRead;
  const Json::Value& object = root;  // const lookups add no members
  // A text without a string "winid" keeps the old flag, so a later read never clears it.
  m.hasWinId = TakeText(object, "winid", codec, m.winId) || m.hasWinId;
  TakeText(object, "source", codec, m.source);
  TakeText(object, "tokenLogin", codec, m.tokenLogin);
  TakeText(object, "token", codec, m.token);
  TakeText(object, "tcext", codec, m.tcext);
  // "installed" as " 12abc" gives 12, and "1" gives 1; a JSON number here is not a string and
  // leaves `installed` as it was.
  if (const Json::Value& installed = object["installed"]; installed.isString()) {
    m.installed = LeadingDecimal(installed.asString());
  }
  TakeText(object, "gameMgrId", codec, m.gameMgrId);
  TakeText(object, "typeMode", codec, m.typeMode);
  TakeText(object, "instGamePath", codec, m.instGamePath);
  TakeText(object, "cacheGamePath", codec, m.cacheGamePath);
  return CmdJsonRead::kRead;
}
