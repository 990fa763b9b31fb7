/*
 * Keeps the stack-held watches of every thread on one global list: each SessionWatch pushes itself
 * at construction and unlinks itself at destruction, BeginNewSession flags the calling thread's
 * watches, and Ended reads the flag. One lock covers both the list and the flags.
 */
#include "flows/session_watch.h"

#include <string>

#include <windows.h>

#include "base/srw_lock.h"
#include "session/debug_log.h"

namespace {

// The live watches of every thread, newest first.
constinit base::SrwLock gLock;
SessionWatch* gWatches = nullptr;

}  // namespace

void BeginNewSession() {
  const DWORD thread = GetCurrentThreadId();
  const auto hold = gLock.lock_exclusive();
  for (SessionWatch* watch = gWatches; watch != nullptr; watch = watch->next_) {
    // Watches of other threads stay untouched, while every nested watch on this thread is flagged.
    if (watch->thread_ == thread) watch->ended_ = true;
  }
}

SessionWatch::SessionWatch() : thread_(GetCurrentThreadId()) {
  const auto hold = gLock.lock_exclusive();
  next_ = gWatches;
  gWatches = this;
}

SessionWatch::~SessionWatch() {
  const auto hold = gLock.lock_exclusive();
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
    const auto hold = gLock.lock_exclusive();
    ended = ended_;
  }
  if (!ended) return false;
  WriteLog(std::string(where) + ": the game called QO_EXIT or QO_INIT from its callback, nothing more is done");
  return true;
}
