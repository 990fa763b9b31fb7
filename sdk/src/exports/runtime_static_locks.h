// The thread runtime linked into the library (winpthreads) guards its table of
// thread-specific keys (taken by std::call_once, thread_local data and every
// C++ exception) with a read-write lock in the image's static data. It makes
// the lock, with a condition variable of two semaphores, on first use and
// never ends it, so every load that initialised (QO_INIT) left the process two
// semaphore handles after its unload.
//
// A library built on the core is linked with --wrap for pthread_rwlock_wrlock
// (see qonet_library_entry in sdk/CMakeLists.txt): every read-write lock of
// the image's static data that code in the image write-locks (the key table's
// lock is write-locked first, by the key's making) is noted here and ended on
// unload.
#pragma once

#include <windows.h>

// On FreeLibrary (not at the process's end), after the image's TLS callbacks
// for the calling thread have run (they take the key table's lock): ends the
// noted locks, which gives back their handles. A lock still held is left as
// it is.
void EndRuntimeStaticLocks();
