/*
 * Turns the request parameters into a channel's login data, and reads the platform's login answer
 * into what the game is told. Both work on cJSON alone.
 */
#include "flows/login_rules.h"

#include "platform_api/platform_answer.h"
#include "text/json_integer.h"

namespace {

// Null for a missing member or for one that is not a string.
const char* StringParam(const cJSON* params, const char* name) {
  return cJSON_GetStringValue(cJSON_GetObjectItem(params, name));
}

}  // namespace

CJsonPtr BuildLoginData(const ChannelRow& row, const cJSON* params) {
  CJsonPtr data(cJSON_CreateObject());
  // A failed create is returned as the null object.
  if (!data) return data;
  // The hall's data: openid falls back to id, openkey to key, and pf to a fixed default when it is
  // missing or empty. For example, {id:"5", pf:""} gives openid "5", openkey "" and the default
  // pf.
  if (row.hallLoginData) {
    const char* openid = StringParam(params, "openid");
    if (openid == nullptr) openid = StringParam(params, "id");
    const char* openkey = StringParam(params, "openkey");
    if (openkey == nullptr) openkey = StringParam(params, "key");
    const char* pf = StringParam(params, "pf");
    cJSON_AddStringToObject(data.get(), "openid", openid != nullptr ? openid : "");
    cJSON_AddStringToObject(data.get(), "openkey", openkey != nullptr ? openkey : "");
    cJSON_AddStringToObject(data.get(), "pf", pf != nullptr && pf[0] != '\0' ? pf : "qqgame");
    return data;
  }
  // A row's members end at the first null name, and a member's sources at the first null source.
  // The first source that is a string wins, and a member with none is left out.
  for (const LoginMember& member : row.loginMembers) {
    if (member.name == nullptr) break;
    for (const char* source : member.sources) {
      if (source == nullptr) break;
      if (const char* value = StringParam(params, source)) {
        cJSON_AddStringToObject(data.get(), member.name, value);
        break;
      }
    }
  }
  return data;
}

LoginOutcome ReadLoginAnswer(const std::string& answer) {
  LoginOutcome outcome;
  outcome.msg = kLoginFailedText;
  const PlatformAnswer read = ReadPlatformAnswer(answer);
  // An unreadable answer keeps code 200 and the failure text.
  if (!read.readable) return outcome;
  if (read.code != 0) {
    outcome.code = read.code;
    outcome.msg = read.msg;
    return outcome;
  }
  // A success without a data object, or one that will not print, also stays at 200 with the
  // failure text.
  if (read.data == nullptr) return outcome;
  char* printed = cJSON_PrintUnformatted(read.data);
  if (printed == nullptr) return outcome;
  outcome.data = printed;
  cJSON_free(printed);
  const cJSON* userId = cJSON_GetObjectItem(read.data, "user_id");
  if (cJSON_IsString(userId) && userId->valuestring != nullptr) {
    outcome.userId = userId->valuestring;
  } else if (cJSON_IsNumber(userId)) {
    // A numeric user_id is written out by IntegerText from its double.
    outcome.userId = IntegerText(userId->valuedouble);
  }
  outcome.code = 0;
  outcome.msg = kLoginSucceededText;
  return outcome;
}
