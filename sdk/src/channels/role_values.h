// What a channel's client takes from a role report as it is sent (no Windows
// call).
#pragma once

#include <string>

#include "cJSON.h"

// A member's value in query text form: the last member of exactly that name;
// empty when there is none.
std::string RoleValueText(const cJSON* sent, const char* name);

// The role as a channel client's report takes it: {"roleId","roleName",
// "serverId","serverName"} from the role, printed formatted.
std::string RoleSummaryText(const cJSON* sent);
