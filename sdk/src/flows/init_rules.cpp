/*
 * Reads the platform's init answer into an InitAnswer and prints the game data that a success
 * hands to the game. Both work on cJSON alone, with no Windows call.
 */
#include "flows/init_rules.h"

#include "channels/channel_table.h"
#include "text/json_integer.h"

namespace {

// A member that is missing or not a string reads as the empty text.
std::string TextOnly(const cJSON* item) { return cJSON_IsString(item) ? item->valuestring : std::string(); }

}  // namespace

// ---- the platform's answer ------------------------------------------------------

InitAnswer ReadInitAnswer(const std::string& answerText) {
  InitAnswer answer;
  // root owns the parse on every return, and data below borrows from it, so data is valid only
  // while this answer's root lives.
  answer.root.reset(cJSON_Parse(answerText.c_str()));
  const std::optional<int32_t> code = Int32Value(cJSON_GetObjectItem(answer.root.get(), "code"));
  if (!code) return answer;
  answer.code = *code;
  // Any non-zero code, negative ones too, is a refusal. A code of 0 stays kUnreadable until an
  // object "data" is found.
  if (answer.code != 0) {
    answer.kind = InitAnswer::Kind::kRefused;
    answer.msg = TextOnly(cJSON_GetObjectItem(answer.root.get(), "msg"));
    return answer;
  }
  const cJSON* data = cJSON_GetObjectItem(answer.root.get(), "data");
  if (!cJSON_IsObject(data)) return answer;
  answer.kind = InitAnswer::Kind::kSucceeded;
  answer.data = data;
  return answer;
}

std::optional<std::string> BindPhoneUrlBase(const cJSON* data) {
  const cJSON* ext = cJSON_GetObjectItem(data, "ext");
  if (!cJSON_IsObject(ext)) return std::nullopt;
  const cJSON* url = cJSON_GetObjectItem(ext, "bind_phone_url");
  if (!cJSON_IsString(url)) return std::nullopt;
  return std::string(url->valuestring);
}

std::string BindPhoneUrl(const std::string& base, const std::string& userId, const std::string& gameId,
                         const std::string& pfGameId, const std::string& packageId) {
  // The parts are joined as given, without escaping. For example, base B with ids 1, 2, 3 and 4
  // gives B&user_id=1&game_id=2&pf_game_id=3&package_id=4.
  return base + "&user_id=" + userId + "&game_id=" + gameId + "&pf_game_id=" + pfGameId +
         "&package_id=" + packageId;
}

// ---- the game data of a success ---------------------------------------------------

PrintedGameData PrintGameData(const GameData& data) {
  PrintedGameData printed;
  CJsonPtr object{cJSON_CreateObject()};
  if (object == nullptr) return printed;
  // A failed create above leaves kNotCreated. From here on, any failure leaves kNotPrinted, and a
  // failed add stops at that member.
  printed.status = PrintedGameData::Status::kNotPrinted;
  const std::pair<const char*, const std::string*> members[] = {
      {"callback_key", &data.callbackKey}, {"server_id", &data.serverId}, {kVipLevelMember, &data.vipLevel},
      {"channel", &data.channel},          {"client", &data.client}};
  for (const auto& [name, value] : members) {
    if (cJSON_AddStringToObject(object.get(), name, value->c_str()) == nullptr) return printed;
  }
  char* text = cJSON_PrintUnformatted(object.get());
  if (text == nullptr) return printed;
  printed.text = text;
  // The text is copied before cJSON_free, so printed keeps its own copy.
  cJSON_free(text);
  printed.status = PrintedGameData::Status::kPrinted;
  return printed;
}
