// Every (group, action) pair the library posts to the platform API.
#pragma once

struct Endpoint {
  const char* ct;  // group
  const char* ac;  // action
};

inline constexpr Endpoint kInitIndex{"init", "index"};
inline constexpr Endpoint kUserLogin{"user", "login"};
inline constexpr Endpoint kUserIsLogin{"user", "is_login"};
inline constexpr Endpoint kReportChat{"report", "chat_report"};
inline constexpr Endpoint kUserUicFilter{"user", "uic_filter"};
inline constexpr Endpoint kUserWankaInfo{"user", "dawanka_info"};
inline constexpr Endpoint kUserReportWanka{"user", "report_dawanka"};
inline constexpr Endpoint kPayMakeOrder{"pay", "make_order"};
inline constexpr Endpoint kClientSdkStep{"client", "sdk_step_report"};
inline constexpr Endpoint kClientGameStep{"client", "sdk_game_step_report"};

// Role reports: group "role", the action chosen by event_type 1 to 5.
inline constexpr const char kRoleGroup[] = "role";
inline constexpr const char* kRoleActions[] = {"user_login", "add", "login", "level", "logout"};

// The action for a role event type, or nullptr outside 1..5.
constexpr const char* RoleAction(int event_type) {
  return (event_type >= 1 && event_type <= 5) ? kRoleActions[event_type - 1] : nullptr;
}
