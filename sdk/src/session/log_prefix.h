// Outside text (platform answers, hall messages) can be as long as its sender
// likes: a log line carries a bounded prefix of it. No Windows call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kLogPrefixBytes = 2048;

// text itself when it fits in limit bytes; otherwise its first bytes (never
// cutting a UTF-8 sequence) and "...(<size> bytes)".
std::string LogPrefix(std::string_view text, size_t limit = kLogPrefixBytes);
