#include "flows/session_watch.h"

#include <string>

#include <windows.h>

#include "session/debug_log.h"

namespace {

// The live watches of every thread, newest first. A system lock, not the
// thread runtime's: it takes no handle that an unload would have to give back.
SRWLOCK gLock = SRWLOCK_INIT;
SessionWatch* gWatches = nullptr;

class Hold {
 public:
  Hold() { AcquireSRWLockExclusive(&gLock); }
  ~Hold() { ReleaseSRWLockExclusive(&gLock); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

}  // namespace

void BeginNewSession() {
  const DWORD thread = GetCurrentThreadId();
  const Hold hold;
  for (SessionWatch* watch = gWatches; watch != nullptr; watch = watch->next_) {
    if (watch->thread_ == thread) watch->ended_ = true;
  }
}

SessionWatch::SessionWatch() : thread_(GetCurrentThreadId()) {
  const Hold hold;
  next_ = gWatches;
  gWatches = this;
}

SessionWatch::~SessionWatch() {
  const Hold hold;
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
    const Hold hold;
    ended = ended_;
  }
  if (!ended) return false;
  WriteLog(std::string(where) + ": the game called QO_EXIT or QO_INIT from its callback, nothing more is done");
  return true;
}
