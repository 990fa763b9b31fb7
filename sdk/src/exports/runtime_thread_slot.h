// The thread runtime linked into the library (winpthreads: under std::thread,
// std::call_once, guarded function statics, the standard streams and every
// C++ exception) keeps each thread's data in a TLS slot of its own. It takes
// the slot on first use and never gives it back, nor the data (two handles) of
// the thread that unloads the library, so every load and unload cost the
// process one of its 1088 slots until LoadLibrary failed.
//
// A library built on the core is linked with --wrap for TlsAlloc and TlsFree
// (see qonet_library_entry in sdk/CMakeLists.txt): every slot code in the
// image takes goes through here, and what is still held is given back on
// unload. Nothing is done at load, so a load that never uses the runtime
// costs nothing.
#pragma once

#include <windows.h>

// On FreeLibrary (not at the process's end), after everything else: ends the
// calling thread's data in this image as the thread's own end would (the
// image's TLS callbacks), then frees the slots the image still holds. The
// library's own threads hold it loaded while they run, so none is left that
// still uses a slot.
void ReleaseRuntimeThreadSlots(HINSTANCE module);
