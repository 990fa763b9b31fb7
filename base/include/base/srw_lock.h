// The one lock of our binaries: a slim reader/writer lock of the system, and
// the guards that hold it for a scope.
//
// Which locks and statics libQoNet may use, and why. The library is loaded and
// freed again inside a game that runs on, so an unload must give back every
// handle, slot and byte its loads took:
// - base::SrwLock: a system SRWLOCK is one pointer of the image's data. It
//   makes no kernel object, needs no constructor or destructor, and is valid
//   as a constinit static, so nothing is left to end at unload.
// - Not std::mutex, std::condition_variable or std::shared_mutex: in this tool
//   chain they are winpthreads' locks, which make kernel objects (an event
//   under contention, semaphores) that no unload gives back.
// - A CRITICAL_SECTION only where a lock may be re-entered (the hall's
//   dispatcher: a task destroyed under its lock may run code that takes it
//   again); its static's destructor deletes it at unload.
// - std::call_once, thread_local data and C++ exceptions take winpthreads'
//   key table, whose own lock the library ends at unload
//   (sdk/src/exports/runtime_static_locks.h); its TLS slots are given back
//   there too (runtime_thread_slot.h).
// - Statics with a destructor run it at unload (DllMain): such a destructor
//   must not wait for another thread, free another library, or call into a
//   library that may already be gone. Constant-initialised statics are best.
// TolvaPay.dll, with the window toolkit inside it, is a library in the game's
// process too: its locks are this one, which leaves nothing behind whoever
// frees it. The launcher is a program whose statics end with its process; it
// takes the same lock all the same: one lock type in every binary.
#pragma once
#include <windows.h>

namespace base {

class SrwLock {
 public:
  constexpr SrwLock() noexcept = default;
  SrwLock(const SrwLock&) = delete;
  SrwLock& operator=(const SrwLock&) = delete;

  // Holds the lock for writing until it goes out of scope.
  class [[nodiscard]] ExclusiveGuard {
   public:
    explicit ExclusiveGuard(SRWLOCK& lock) noexcept : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~ExclusiveGuard() { ReleaseSRWLockExclusive(&lock_); }
    ExclusiveGuard(const ExclusiveGuard&) = delete;
    ExclusiveGuard& operator=(const ExclusiveGuard&) = delete;

   private:
    SRWLOCK& lock_;
  };
  // Holds the lock for reading until it goes out of scope.
  class [[nodiscard]] SharedGuard {
   public:
    explicit SharedGuard(SRWLOCK& lock) noexcept : lock_(lock) { AcquireSRWLockShared(&lock_); }
    ~SharedGuard() { ReleaseSRWLockShared(&lock_); }
    SharedGuard(const SharedGuard&) = delete;
    SharedGuard& operator=(const SharedGuard&) = delete;

   private:
    SRWLOCK& lock_;
  };

  // Not re-entrant: a thread that holds the lock must not take it again.
  ExclusiveGuard lock_exclusive() noexcept { return ExclusiveGuard(lock_); }
  SharedGuard lock_shared() noexcept { return SharedGuard(lock_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

}  // namespace base
