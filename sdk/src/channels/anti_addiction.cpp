/*
 * Decides whether a player may go on after the channel's real-name check, from its init result and
 * the local hour, and returns the reasons as log lines for the caller to write. A result of -1
 * allows an adult, -2 refuses, and other negatives continue the flow. Zero or more is a minor's
 * remaining minutes, allowed only in hours 20 and 21 with minutes left.
 */
#include "channels/anti_addiction.h"

#include <cstdio>

// Only hours 20 and 21 pass, so 22:00 itself is already closed.
bool IsMinorOpenHour(int localHour) { return localHour == 20 || localHour == 21; }

namespace {

template <typename... Args>
std::string Format127(const char* format, Args... args) {
  // snprintf cuts any longer line to 127 bytes plus NUL.
  char line[128];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

}  // namespace

AntiAddictionDecision DecideAntiAddiction(int32_t initResult, int localHour) {
  AntiAddictionDecision decision;
  auto& lines = decision.logLines;
  if (initResult == -1) {
    lines.push_back("[防沉迷] 实名认证为成年人，游戏不受限制");
    decision.allowed = true;
  } else if (initResult == -2) {
    lines.push_back("[防沉迷] 未成年人不允许登录（当前不在开放时段或时长已用完）");
  } else if (initResult < 0) {
    lines.push_back("[防沉迷] 实名认证进行中或其他错误，继续流程");
    decision.allowed = true;
  } else {
    lines.push_back(Format127("[防沉迷] 未成年人，剩余游戏时间: %d 分钟", static_cast<int>(initResult)));
    const bool open = IsMinorOpenHour(localHour);
    lines.push_back(Format127("[防沉迷] 当前时间: %02d:00, 是否在开放时段(20:00-22:00): %s", localHour,
                              open ? "是" : "否"));
    if (!open) {
      lines.push_back("[防沉迷] 当前不在开放时间(20:00-22:00)，拒绝登录");
    } else if (initResult > 0) {
      lines.push_back("[防沉迷] 未成年人当次可游戏");
      decision.allowed = true;
    } else {
      lines.push_back("[防沉迷] 今日游戏时长已用完，拒绝登录");
    }
  }
  return decision;
}
