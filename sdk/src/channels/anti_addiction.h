// The minors' play-time rule that follows a channel SDK's real-name check at
// initialisation (no Windows call).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The hours minors may play: 20:00 to 22:00 local time.
bool IsMinorOpenHour(int localHour);

struct AntiAddictionDecision {
  bool allowed = false;
  std::vector<std::string> logLines;  // in the order they are written
};
// The decision for the SDK's init result (remaining minutes, or a negative
// state) at the given local hour.
AntiAddictionDecision DecideAntiAddiction(int32_t initResult, int localHour);
