/*
 * Kills the listed game processes again and again until none remains or the pass limit is reached,
 * then signals an event; RunKillAndWait runs this on a thread of its own.
 */
#include "install/kill_and_wait.h"

#include <future>

void KillAndWaitWorker(const GeneralProcessOps& ops, const std::function<void(DWORD ms)>& pause, HANDLE done) {
  int pass = 1;
  while (GeneralProcessExist(ops)) {
    KillGeneralProcess(ops);
    pause(kKillPauseMs);
    // At most kKillPasses kills happen, and done is set even if a process survives.
    if (++pass > kKillPasses) break;
  }
  SetEvent(done);
}

void RunKillAndWait(const GeneralProcessOps& ops, const std::function<void(DWORD ms)>& pause, HANDLE done) {
  std::async(std::launch::async, [&] { KillAndWaitWorker(ops, pause, done); }).wait();
}
