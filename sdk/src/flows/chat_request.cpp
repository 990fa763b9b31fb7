/*
 * Checks, fills and reads the JSON of the chat report, text filter and VIP card requests.
 * ReadChatFamilyAnswer turns the platform's reply into a ChatFamilyAnswer. CheckChatRecord returns
 * the parsed record in a ChatRecordCheck, or a failure message with its cause. StampChatRecord and
 * AddSessionIds then write into that record: stamping overwrites members of the same name, while
 * AddIfMissing keeps any the request already has.
 */
#include "flows/chat_request.h"

#include <string>
#include <utility>

#include "text/cjson_ptr.h"
#include "text/json_integer.h"
#include "text/query_json.h"

namespace {

// The members a chat record must have, tested in this order.
constexpr const char* kRequiredChatMembers[] = {"server_id", "server_create_time", "role_id",
                                                "role_name", "msg",               "msg_type"};

void SetString(cJSON* object, const char* name, const std::string& value) {
  cJSON* item = cJSON_CreateString(value.c_str());
  if (item == nullptr) return;
  // A member already there is replaced, so the game's own user_id or time never reaches the
  // platform. If creating the string fails, the record is left unchanged.
  if (cJSON_GetObjectItem(object, name) != nullptr) {
    cJSON_ReplaceItemInObject(object, name, item);
  } else {
    cJSON_AddItemToObject(object, name, item);
  }
}

}  // namespace

ChatFamilyAnswer ReadChatFamilyAnswer(const std::string& answer) {
  ChatFamilyAnswer result;
  CJsonPtr root(cJSON_Parse(answer.c_str()));
  // An unparsable reply, such as the empty text of a failed transfer, leaves readable false.
  if (!root) return result;
  const cJSON* code = cJSON_GetObjectItem(root.get(), "code");
  // A code that is there but not a 32-bit integer cannot be read as success
  // or as a refusal: "0" in quotes or 0.9 would otherwise pass as code 0.
  const std::optional<int32_t> number = Int32Value(code);
  if (code != nullptr && !number) return result;
  result.readable = true;
  // A reply with no code is still readable, so {"msg":"busy"} is answered with code -1 and message
  // "busy".
  result.code = code != nullptr ? *number : -1;
  const char* msg = cJSON_GetStringValue(cJSON_GetObjectItem(root.get(), "msg"));
  result.msg = msg != nullptr ? msg : "";
  if (const cJSON* data = cJSON_GetObjectItem(root.get(), "data")) result.data = CJsonText(data);
  return result;
}

ChatRecordCheck CheckChatRecord(const std::string& utf8Record, bool loggedIn, const std::string& userId) {
  ChatRecordCheck check;
  // Every refusal clears the record, so a caller only finds a parsed record on success.
  auto refuse = [&check](std::wstring message, AnswerCause cause = AnswerCause::kInvalidArgument) {
    check.record.reset();
    check.failure = std::move(message);
    check.cause = cause;
    return std::move(check);
  };
  if (utf8Record.empty()) return refuse(L"上报失败,无效的聊天参数");
  if (!IsJsonObjectText(utf8Record)) return refuse(L"上报失败,无效的聊天参数!");
  // Empty or non-object text is refused as an invalid argument before the login is checked, even
  // when logged out.
  if (!loggedIn) return refuse(L"上报失败,请先登录游戏", AnswerCause::kNotLoggedIn);
  check.record.reset(cJSON_Parse(utf8Record.c_str()));
  if (!check.record) return refuse(L"上报失败,JSON 解析错误");
  // Only the first missing member is named: a record without role_id and msg reports role_id.
  for (const char* name : kRequiredChatMembers) {
    if (cJSON_GetObjectItem(check.record.get(), name) == nullptr) {
      return refuse(L"上报失败,缺少必须参数:" + std::wstring(name, name + std::char_traits<char>::length(name)));
    }
  }
  // A user_id inside the record does not stand in for the stored one.
  if (userId.empty()) return refuse(L"上报失败,未获取到 user_id, 请先调用 QO_LOGIN", AnswerCause::kNotLoggedIn);
  return check;
}

void StampChatRecord(cJSON* record, const std::string& userId, int64_t now) {
  SetString(record, "user_id", userId);
  SetString(record, "time", std::to_string(now));
}

CJsonPtr FilterRequest(const std::string& utf8Text, int32_t scene) {
  CJsonPtr request(cJSON_CreateObject());
  if (!request) return request;
  cJSON_AddStringToObject(request.get(), "text", utf8Text.c_str());
  cJSON_AddNumberToObject(request.get(), "scene", scene);
  return request;
}

void AddIfMissing(cJSON* request, const char* name, const std::string& value) {
  // A member the request already has wins, even an empty one.
  if (value.empty() || cJSON_GetObjectItem(request, name) != nullptr) return;
  cJSON_AddStringToObject(request, name, value.c_str());
}

void AddSessionIds(cJSON* request, const SessionIds& ids) {
  AddIfMissing(request, "channel", ids.channel);
  AddIfMissing(request, "game_id", ids.gameId);
  AddIfMissing(request, "pf_game_id", ids.pfGameId);
  AddIfMissing(request, "package_id", ids.packageId);
}
