#include "flows/session_watch.h"

#include <atomic>
#include <string>

#include "session/debug_log.h"

namespace {

std::atomic<uint64_t> gSession{0};

}  // namespace

void BeginNewSession() { ++gSession; }

SessionWatch::SessionWatch() : session_(gSession.load()) {}

bool SessionWatch::Ended(const char* where) const {
  if (gSession.load() == session_) return false;
  WriteLog(std::string(where) + ": the game called QO_EXIT or QO_INIT from its callback, nothing more is done");
  return true;
}
