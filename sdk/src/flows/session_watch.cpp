#include "flows/session_watch.h"

#include <mutex>
#include <string>

#include <windows.h>

#include "session/debug_log.h"

namespace {

// The live watches of every thread, newest first.
std::mutex gLock;
SessionWatch* gWatches = nullptr;

}  // namespace

void BeginNewSession() {
  const DWORD thread = GetCurrentThreadId();
  const std::lock_guard<std::mutex> lock(gLock);
  for (SessionWatch* watch = gWatches; watch != nullptr; watch = watch->next_) {
    if (watch->thread_ == thread) watch->ended_ = true;
  }
}

SessionWatch::SessionWatch() : thread_(GetCurrentThreadId()) {
  const std::lock_guard<std::mutex> lock(gLock);
  next_ = gWatches;
  gWatches = this;
}

SessionWatch::~SessionWatch() {
  const std::lock_guard<std::mutex> lock(gLock);
  for (SessionWatch** link = &gWatches; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

bool SessionWatch::Ended(const char* where) const {
  bool ended = false;
  {
    const std::lock_guard<std::mutex> lock(gLock);
    ended = ended_;
  }
  if (!ended) return false;
  WriteLog(std::string(where) + ": the game called QO_EXIT or QO_INIT from its callback, nothing more is done");
  return true;
}
