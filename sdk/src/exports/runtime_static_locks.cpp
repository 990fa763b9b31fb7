#include "exports/runtime_static_locks.h"

#include <pthread.h>

#include <atomic>

// The runtime's function under its wrapped name; the image's calls come to
// NotingWriteLock below.
extern "C" int __real_pthread_rwlock_wrlock(pthread_rwlock_t* lock);

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The runtime has one such lock; a few spare places.
std::atomic<pthread_rwlock_t*> gNoted[8] = {};

bool InImage(const void* address) {
  HMODULE module = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module) &&
         module == reinterpret_cast<HMODULE>(&__ImageBase);
}

// A lock on the heap or a stack belongs to an object, which ends it itself.
void Note(pthread_rwlock_t* lock) {
  if (!InImage(lock)) return;
  for (auto& place : gNoted) {
    pthread_rwlock_t* held = place.load();
    if (held == nullptr && place.compare_exchange_strong(held, lock)) return;
    if (held == lock) return;
  }
}

}  // namespace

extern "C" int __wrap_pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  Note(lock);
  return __real_pthread_rwlock_wrlock(lock);
}

void EndRuntimeStaticLocks() {
  for (auto& place : gNoted) {
    pthread_rwlock_t* lock = place.exchange(nullptr);
    // A lock never made, or already ended by its owner, answers EINVAL.
    if (lock != nullptr) pthread_rwlock_destroy(lock);
  }
}
