// Role texts come from the game, login answers from the network: checking and
// building never crash, and a role value never adds or loses a request field.
#include <cstddef>
#include <cstdint>
#include <string>

#include "channels/role_values.h"
#include "channels/tarno_exit.h"
#include "flows/login_rules.h"
#include "flows/role_rules.h"
#include "text/query_json.h"

namespace {

int MemberCount(const cJSON* object) {
  int count = 0;
  for (const cJSON* m = object != nullptr ? object->child : nullptr; m != nullptr; m = m->next) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  for (bool internal : {false, true}) {
    RoleCheck check = CheckRoleReport(input, internal, internal ? "u1" : "");
    if (check.outcome != RoleCheck::Outcome::kAccepted) continue;
    if (check.sent == nullptr) __builtin_trap();
    const std::string common = "os=5&game_name=demo";
    CJsonPtr request = BuildRoleRequest(common, check.sent.get());
    // The common fields, then one member per member of the role: no more, no less.
    int named = 0;
    for (const cJSON* m = check.sent->child; m != nullptr; m = m->next) named += m->string != nullptr;
    if (MemberCount(request.get()) != 2 + named) __builtin_trap();
    const cJSON* member = request->child->next->next;
    for (const cJSON* m = check.sent->child; m != nullptr; m = m->next) {
      if (m->string == nullptr) continue;
      if (std::string(member->string) != m->string || QueryValueText(m) != member->valuestring) __builtin_trap();
      member = member->next;
    }
    RoleSummaryText(check.sent.get());
  }

  const std::string role = buildAutoRoleInfo("5", input, "u1");
  CJsonPtr parsed(cJSON_Parse(role.c_str()));
  if (!cJSON_IsObject(parsed.get())) __builtin_trap();
  if (CheckRoleReport(role, true, "u1").outcome == RoleCheck::Outcome::kIntercepted) __builtin_trap();

  const LoginOutcome login = ReadLoginAnswer(input);
  if (login.code == 0 && login.data.empty()) __builtin_trap();
  // The two kinds of login data: the hall's fixed one and a member list
  // (the rows themselves are linked with their drivers, not here).
  for (bool hall : {false, true}) {
    ChannelRow row{};
    row.hallLoginData = hall;
    row.loginMembers[0] = {"user_id", {"user_id", "userId"}};
    row.loginMembers[1] = {"sign", {"sign"}};
    CJsonPtr params(cJSON_Parse(input.c_str()));
    BuildLoginData(row, params.get());
  }
  IsPlainGameName(std::wstring(input.begin(), input.end()));
  return 0;
}
