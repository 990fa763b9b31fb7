// The one lock of our binaries: a slim reader/writer lock of the system, the
// guards that hold it for a scope, and a value reachable only under it.
//
// Which locks and statics libQoNet may use, and why. The library is loaded and
// freed again inside a game that runs on, so an unload must give back every
// handle, slot and byte its loads took:
// - base::SrwLock, and nothing else: a system SRWLOCK is one pointer of the
//   image's data. It makes no kernel object, needs no constructor or
//   destructor, and is valid as a constinit static, so nothing is left to end
//   at unload. It is not re-entrant, so code that holds it runs nothing of a
//   caller's (no callback, task or thread body is run, copied or destroyed
//   under it: the hall's dispatcher destroys what it drops once it has let
//   go) and makes no system call that can send messages or wait.
// - Not std::mutex, std::condition_variable or std::shared_mutex: in this tool
//   chain they are winpthreads' locks, which make kernel objects (an event
//   under contention, semaphores) that no unload gives back. Nor a
//   CRITICAL_SECTION: it needs a destructor, and under contention a kernel
//   event of its own.
// - The thread runtime's unload machinery (sdk/src/exports/runtime_*) is the
//   one place that handles other locks: winpthreads' own read-write lock of
//   its key table (taken by std::call_once, thread_local data and every C++
//   exception) is noted as the image takes it and ended at unload
//   (runtime_static_locks.h), with atomics only, since the runtime's locks
//   are what it ends. Its record of the runtime's TLS values lives on the
//   process heap under an SrwLock: that code runs inside the image's
//   TlsSetValue and under the loader lock (thread-end callbacks), where a lock
//   of the runtime's would call back into it (runtime_thread_slot.h).
// - Statics with a destructor run it at unload (DllMain): such a destructor
//   must not wait for another thread, free another library, or call into a
//   library that may already be gone. Constant-initialised statics are best.
//   An owner of a reference on the library itself is empty at any unload (the
//   reference would have kept it loaded); at the process's end the system
//   ignores a FreeLibrary made while the libraries detach.
// TolvaPay.dll, with the window toolkit inside it, is a library in the game's
// process too: its locks are this one, which leaves nothing behind whoever
// frees it. The launcher is a program whose statics end with its process; it
// takes the same lock all the same: one lock type in every binary.
#pragma once
#include <windows.h>

#include <utility>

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

// A value threads share, reached only with its lock held for writing: With(fn)
// runs fn(value) under the lock and hands back fn's result by value, so no
// reference to the value outlives the lock.
template <typename T>
class Locked {
 public:
  template <typename... Args>
  explicit Locked(Args&&... args) : value_(std::forward<Args>(args)...) {}
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  template <typename Fn>
  auto With(Fn&& fn) {
    const auto hold = lock_.lock_exclusive();
    return std::forward<Fn>(fn)(value_);
  }

 private:
  SrwLock lock_;
  T value_;
};

}  // namespace base
