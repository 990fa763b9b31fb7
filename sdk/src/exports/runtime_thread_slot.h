// The thread runtime linked into the library (winpthreads: under std::thread,
// std::call_once, guarded function statics and every C++ exception) keeps each
// thread's data in one TLS slot of its own. It takes the slot on first use and
// never gives it back, nor the data (two handles) of the thread that unloads
// the library, so every load and unload cost the process one of its 1088 slots
// until LoadLibrary failed. The library has the runtime take its slot at load,
// where it can tell which one, and gives it back at unload.
#pragma once

#include <windows.h>

// On load, before anything that may use the runtime (the C runtime's start-up
// already does).
void TakeRuntimeThreadSlot();

// On FreeLibrary (not at the process's end), after everything else: ends the
// calling thread's data in this image as the thread's own end would (the
// image's TLS callbacks), then frees the slot. The library's own threads hold
// it loaded while they run, so none is left that still uses the slot.
void ReleaseRuntimeThreadSlot(HINSTANCE module);
