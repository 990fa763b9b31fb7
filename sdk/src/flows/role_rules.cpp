/*
 * Checks a game's role report and shapes what is sent. CheckRoleReport returns an interception, a
 * refusal or an acceptance; checkRoleParams checks the required members and truncates balance in a
 * scratch parse. An accepted object takes that balance, the user id and a fighting copy of power
 * before BuildRoleRequest adds its members after the common pairs. buildAutoRoleInfo makes the
 * library's own event reports from a given role text.
 */
#include "flows/role_rules.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "text/cjson_ptr.h"
#include "text/json_integer.h"
#include "text/query_json.h"

namespace {

constexpr const char* kRequiredMembers[] = {"server_id",  "server_name", "role_id",    "role_name", "role_level",
                                            "vip_level", "guild_name",  "guild_id", "balance",   "event_type"};

const wchar_t kInvalidRole[] = L"上报失败，无效的角色信息";
const wchar_t kNotAnObject[] = L"上报失败，无效的角色信息！";
const wchar_t kUnparsable[] = L"上报失败，无效的角色信息！！";
const wchar_t kRefusedPrefix[] = L"上报失败，";
const wchar_t kNoUserId[] = L"上报失败，未获取到user_id，请先调用QO_LOGIN";

std::wstring WidenAscii(const char* text) {
  std::wstring wide;
  for (; *text != '\0'; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return wide;
}

// Puts replacement where current (found by a lookup of any case) is, under
// current's own name: the first member of exactly that name is current.
void ReplaceKeepingName(cJSON* object, const cJSON* current, cJSON* replacement) {
  // A failed allocation leaves the object unchanged; a nameless current cannot be targeted by
  // name, so the replacement is freed rather than leaked.
  if (replacement == nullptr) return;
  if (current->string == nullptr) {
    cJSON_Delete(replacement);
    return;
  }
  // The name is copied first because replacing deletes current, along with the name it owns.
  cJSON_ReplaceItemInObjectCaseSensitive(object, std::string(current->string).c_str(), replacement);
}

// The fallback when the given role text is empty or not an object; it holds no event_type or
// user_id, and buildAutoRoleInfo adds them.
CJsonPtr DefaultRole() {
  CJsonPtr role(cJSON_CreateObject());
  const std::pair<const char*, const char*> members[] = {
      {"server_id", "0"},    {"server_name", "无"}, {"role_id", "0"},    {"role_name", "无"}, {"role_level", "0"},
      {"vip_level", "0"},    {"guild_name", "无"},  {"guild_id", "无"},  {"balance", "0"},    {"power", "0"}};
  for (const auto& [name, value] : members) cJSON_AddStringToObject(role.get(), name, value);
  return role;
}

RoleCheck Refused(std::wstring text, AnswerCause cause = AnswerCause::kInvalidArgument) {
  RoleCheck check;
  check.outcome = RoleCheck::Outcome::kRefused;
  check.refusal = std::move(text);
  check.cause = cause;
  return check;
}

}  // namespace

bool isFieldEmpty(const cJSON* object, const std::string& name) {
  const cJSON* member = cJSON_GetObjectItem(object, name.c_str());
  if (cJSON_IsString(member)) return member->valuestring == nullptr || member->valuestring[0] == '\0';
  // A number counts by its integer part, so 0.5 is empty; a missing member or one of another type
  // is not empty.
  if (cJSON_IsNumber(member)) return member->valueint == 0;
  return false;
}

std::wstring checkRoleParams(cJSON* role) {
  for (const char* name : kRequiredMembers) {
    // cJSON_HasObjectItem ignores letter case, so "Server_ID" satisfies server_id.
    if (!cJSON_HasObjectItem(role, name)) return L"调用QO_UPLOAD_ROLE()缺少必须参数:" + WidenAscii(name);
  }
  if (isFieldEmpty(role, "server_id")) return L"调用QO_UPLOAD_ROLE()时如下参数: server_id 不能为空";

  cJSON* balance = cJSON_GetObjectItem(role, "balance");
  std::string text;
  if (cJSON_IsString(balance)) {
    text = balance->valuestring != nullptr ? balance->valuestring : "";
  } else if (cJSON_IsNumber(balance)) {
    text = IntegerText(balance->valuedouble);
  }
  if (!text.empty()) {
    // Everything from the first '.' is cut, so "12.50" becomes "12"; text without a '.' stays
    // whole.
    text = text.substr(0, text.find('.'));
    ReplaceKeepingName(role, balance, cJSON_CreateString(text.c_str()));
  }
  return {};
}

std::string buildAutoRoleInfo(const char* eventType, const std::string& roleText, const std::string& userId) {
  CJsonPtr role;
  if (!roleText.empty()) role.reset(cJSON_Parse(roleText.c_str()));
  if (!cJSON_IsObject(role.get())) role = DefaultRole();
  if (!role) return {};
  // Deleting and then adding puts event_type last and as a string, e.g. "5"; the delete removes
  // only the first case-insensitive match.
  cJSON_DeleteItemFromObject(role.get(), "event_type");
  cJSON_AddStringToObject(role.get(), "event_type", eventType != nullptr ? eventType : "");
  if (!userId.empty()) {
    cJSON_DeleteItemFromObject(role.get(), "user_id");
    cJSON_AddStringToObject(role.get(), "user_id", userId.c_str());
  }
  return CJsonText(role.get());
}

long RoleEventType(const cJSON* role) {
  const cJSON* eventType = cJSON_GetObjectItem(role, "event_type");
  if (cJSON_IsNumber(eventType)) return eventType->valueint;
  // A string counts by its leading integer: "3abc" gives 3 and "2.9" gives 2. A missing member or
  // one of another type gives 0.
  if (cJSON_IsString(eventType) && eventType->valuestring != nullptr) return std::atol(eventType->valuestring);
  return 0;
}

RoleCheck CheckRoleReport(const std::string& text, bool internalReport, const std::string& sessionUserId) {
  // A game's own call with event 1 or 5 is answered without checks; the library's reports skip
  // this test so that their events 1 and 5 go through. Text that parses to a non-object yields
  // event 0 and falls through to the checks.
  if (!internalReport) {
    if (text.empty()) return Refused(kInvalidRole);
    CJsonPtr parsed(cJSON_Parse(text.c_str()));
    if (parsed) {
      const long eventType = RoleEventType(parsed.get());
      if (eventType == 1 || eventType == 5) {
        RoleCheck check;
        check.outcome = RoleCheck::Outcome::kIntercepted;
        check.eventType = eventType;
        return check;
      }
    }
  }
  if (text.empty()) return Refused(kInvalidRole);
  if (!IsJsonObjectText(text)) return Refused(kNotAnObject);
  CJsonPtr role(cJSON_Parse(text.c_str()));
  if (!role) return Refused(kUnparsable);
  const std::wstring problem = checkRoleParams(role.get());
  if (!problem.empty()) return Refused(kRefusedPrefix + problem);

  // sent is parsed fresh from the text, so only the truncated balance carries over from role; both
  // lookups ignore case and find the same first member.
  CJsonPtr sent(cJSON_Parse(text.c_str()));
  if (!sent) return Refused(kUnparsable);
  if (cJSON* balance = cJSON_GetObjectItem(role.get(), "balance")) {
    if (cJSON* old = cJSON_GetObjectItem(sent.get(), "balance")) {
      ReplaceKeepingName(sent.get(), old, cJSON_Duplicate(balance, true));
    }
  }

  if (!sessionUserId.empty()) {
    // Both the lookup and the replace ignore letter case and act on the first match only.
    if (cJSON_HasObjectItem(sent.get(), "user_id")) {
      cJSON_ReplaceItemInObject(sent.get(), "user_id", cJSON_CreateString(sessionUserId.c_str()));
    } else {
      cJSON_AddStringToObject(sent.get(), "user_id", sessionUserId.c_str());
    }
  } else {
    const char* own = cJSON_GetStringValue(cJSON_GetObjectItem(sent.get(), "user_id"));
    // A numeric user_id has no string value, so it is refused like a missing one.
    if (own == nullptr || own[0] == '\0') return Refused(kNoUserId, AnswerCause::kNotLoggedIn);
  }

  if (!cJSON_HasObjectItem(sent.get(), "fighting")) {
    const cJSON* power = cJSON_GetObjectItem(sent.get(), "power");
    if (cJSON_IsString(power) && power->valuestring != nullptr) {
      cJSON_AddStringToObject(sent.get(), "fighting", power->valuestring);
    } else if (cJSON_IsNumber(power)) {
      // trunc drops the fraction toward zero: 12.7 becomes 12 and -3.5 becomes -3. A power of
      // another type adds nothing.
      cJSON_AddNumberToObject(sent.get(), "fighting", std::trunc(power->valuedouble));
    }
  }

  RoleCheck check;
  check.outcome = RoleCheck::Outcome::kAccepted;
  check.eventType = RoleEventType(sent.get());
  check.sent = std::move(sent);
  return check;
}

CJsonPtr BuildRoleRequest(const std::string& commonParams, const cJSON* sent) {
  CJsonPtr request(QueryToJson(commonParams));
  // A NULL request is returned as it is when the common text yields no object.
  if (!request) return request;
  for (const cJSON* member = sent != nullptr ? sent->child : nullptr; member != nullptr; member = member->next) {
    if (member->string == nullptr) continue;
    // Names are not checked for duplicates, so a member that is also in the common pairs appears
    // twice, with the common one first.
    cJSON_AddItemToObject(request.get(), member->string, cJSON_CreateString(QueryValueText(member).c_str()));
  }
  return request;
}
