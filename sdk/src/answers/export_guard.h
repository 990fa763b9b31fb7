// The boundary rule of every export and every procedure the system calls back:
// no C++ exception leaves it. A caught one is logged; the export may answer it
// as its own failure.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "session/debug_log.h"

namespace export_guard_detail {

inline void LogCaught(const char* where, const char* what) noexcept {
  try {
    WriteLog(std::string(where) + ": exception caught: " + what);
  } catch (...) {
    // Not even the log line could be written; nothing more can be done.
  }
}

template <typename Fn>
bool RunCatching(const char* where, Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (const std::exception& error) {
    LogCaught(where, error.what());
  } catch (...) {
    LogCaught(where, "unknown exception");
  }
  return false;
}

}  // namespace export_guard_detail

// Runs body; on an exception logs it and runs onFailure (itself guarded).
template <typename Body, typename OnFailure>
void GuardExport(const char* where, Body&& body, OnFailure&& onFailure) noexcept {
  if (!export_guard_detail::RunCatching(where, std::forward<Body>(body))) {
    export_guard_detail::RunCatching(where, std::forward<OnFailure>(onFailure));
  }
}

template <typename Body>
void GuardExport(const char* where, Body&& body) noexcept {
  export_guard_detail::RunCatching(where, std::forward<Body>(body));
}

// For exports with a result: fallback when body throws.
template <typename Result, typename Body>
Result GuardExportOr(const char* where, Result fallback, Body&& body) noexcept {
  Result result = fallback;
  export_guard_detail::RunCatching(where, [&] { result = std::forward<Body>(body)(); });
  return result;
}
