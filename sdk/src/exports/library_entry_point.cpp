// The entry point alone: only the DLLs linked with it pull it in (a program
// built on the core has no DllMainCRTStartup).
#include "exports/library_entry.h"
#include "exports/runtime_static_locks.h"
#include "exports/runtime_thread_slot.h"

// The C runtime's entry point of a DLL: static constructors, DllMain, and on
// unload DllMain and then the static destructors.
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

// The C++ runtime's pool for exceptions thrown while memory is short: taken
// from the heap as the image loads (about 71 KB), given back only on request.
namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" BOOL WINAPI QonetLibraryEntry(HANDLE module, DWORD reason, LPVOID reserved) {
  const BOOL result = DllMainCRTStartup(module, reason, reserved);
  // At the process's end (reserved set) other threads may still be inside.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    ReleaseRuntimeThreadSlots(static_cast<HINSTANCE>(module));
    EndRuntimeStaticLocks();
    __gnu_cxx::__freeres();  // last: nothing of the image throws after this
  }
  return result;
}
