/*
 * Reads role values from the game's sent object as text and folds four of them into a printed JSON
 * summary.
 */
#include "channels/role_values.h"

#include <string_view>
#include <utility>

#include "text/cjson_ptr.h"
#include "text/query_json.h"

std::string RoleValueText(const cJSON* sent, const char* name) {
  const cJSON* found = nullptr;
  for (const cJSON* member = sent != nullptr ? sent->child : nullptr; member != nullptr; member = member->next) {
    // There is no early exit, so when names repeat the last member wins; a name that is not found
    // yields an empty string.
    if (member->string != nullptr && std::string_view(member->string) == name) {
      found = member;
    }
  }
  return found != nullptr ? QueryValueText(found) : std::string();
}

std::string RoleSummaryText(const cJSON* sent) {
  CJsonPtr params(cJSON_CreateObject());
  if (!params) return {};
  const std::pair<const char*, const char*> members[] = {
      {"roleId", "role_id"}, {"roleName", "role_name"}, {"serverId", "server_id"}, {"serverName", "server_name"}};
  for (const auto& [name, source] : members) {
    cJSON_AddStringToObject(params.get(), name, RoleValueText(sent, source).c_str());
  }
  // Keys absent from sent are added as empty strings. cJSON_Print gives formatted output, which is
  // freed after it is copied.
  char* printed = cJSON_Print(params.get());
  std::string text = printed != nullptr ? printed : "";
  cJSON_free(printed);
  return text;
}
