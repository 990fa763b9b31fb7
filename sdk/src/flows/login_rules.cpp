#include "flows/login_rules.h"

#include <vector>

#include "flows/platform_answer.h"
#include "text/json_integer.h"

namespace {

// One member of the login data: its name and the parameters it is taken from,
// the first one present as a string.
struct LoginMember {
  const char* name;
  std::vector<const char*> sources;
};

const char* StringParam(const cJSON* params, const char* name) {
  return cJSON_GetStringValue(cJSON_GetObjectItem(params, name));
}

std::vector<LoginMember> MembersOf(int32_t channel) {
  switch (channel) {
    case 2: return {{"uid", {"user_id"}}, {"auth_key", {"auth_key"}}};
    case 3: return {{"user_id", {"user_id", "userId"}}, {"auth_key", {"auth_key", "authKey"}}};
    case 4: return {{"ticket", {"ticket"}}};
    case 8: return {{"code", {"code"}}};
    case 9: return {{"qid", {"qid"}}, {"time", {"time"}}, {"server_id", {"game360plu_server_id"}}, {"sign", {"sign"}}};
    case 10: return {{"token", {"token"}}, {"source", {"source"}}, {"tcext", {"tcext"}}};
    case 11:
      return {{"user_id", {"user_id"}}, {"time", {"time"}},  {"agent", {"agent"}},
              {"is_adult", {"is_adult"}}, {"server_id", {"iqiyi_server_id"}}, {"iqiyi_game_id", {"iqiyi_game_id"}},
              {"sign", {"sign"}}};
    case 12:
      return {{"uid", {"uid"}}, {"token", {"token"}}, {"time", {"time"}}, {"channel_id", {"channel_id"}}, {"sign", {"sign"}}};
    case 13:
      return {{"uid", {"uid"}},       {"time", {"time"}},       {"sign", {"sign"}},       {"gid", {"gid"}},
              {"adult", {"adult"}},   {"cp_uid", {"cp_uid"}},   {"cp_appid", {"cp_appid"}}, {"cp_exts", {"cp_exts"}}};
    case 14:
      return {{"uid", {"uid"}},   {"gid", {"gid"}},   {"sid", {"sid"}},     {"fcm", {"fcm"}},
              {"time", {"time"}}, {"sign", {"sign"}}, {"level", {"level"}}, {"client", {"client"}}};
    case 15:
      return {{"token", {"token"}}, {"server_id", {"ku25_server_id"}}, {"uid", {"uid"}},
              {"pid", {"pid"}},     {"sign", {"sign"}},                {"other", {"other"}}};
    default: return {{"uid", {"user_id"}}, {"time", {"time"}}, {"sign", {"sign"}}};
  }
}

}  // namespace

CJsonPtr BuildLoginData(int32_t channel, const cJSON* params) {
  CJsonPtr data(cJSON_CreateObject());
  if (!data) return data;
  if (channel == 1) {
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
  for (const LoginMember& member : MembersOf(channel)) {
    for (const char* source : member.sources) {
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
  if (!read.readable) return outcome;
  if (read.code != 0) {
    outcome.code = read.code;
    outcome.msg = read.msg;
    return outcome;
  }
  if (read.data == nullptr) return outcome;
  char* printed = cJSON_PrintUnformatted(read.data);
  if (printed == nullptr) return outcome;
  outcome.data = printed;
  cJSON_free(printed);
  const cJSON* userId = cJSON_GetObjectItem(read.data, "user_id");
  if (cJSON_IsString(userId) && userId->valuestring != nullptr) {
    outcome.userId = userId->valuestring;
  } else if (cJSON_IsNumber(userId)) {
    outcome.userId = IntegerText(userId->valuedouble);
  }
  outcome.code = 0;
  outcome.msg = kLoginSucceededText;
  return outcome;
}
