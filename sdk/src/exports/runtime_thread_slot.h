// The thread runtime linked into the library (winpthreads: under std::thread,
// std::call_once, guarded function statics, the standard streams and every
// C++ exception) keeps each thread's data in a TLS slot of its own. It takes
// the slot on first use and never gives it back, nor the data (an event and a
// thread handle) of the thread that unloads the library or of a game thread
// that called an export and is still alive then (or was ended by
// TerminateThread), so every load and unload cost the process one of its 1088
// slots until LoadLibrary failed, and two handles per such thread.
//
// A library built on the core is linked with --wrap for TlsAlloc, TlsFree,
// TlsGetValue and TlsSetValue (see qonet_library_entry in
// sdk/CMakeLists.txt): every slot code in the image takes, and every value it
// sets there, goes through here, and what is still held is given back on
// unload. Nothing is done at load, so a load that never uses the runtime
// costs nothing.
#pragma once

#include <windows.h>

// On FreeLibrary (not at the process's end), after everything else: ends the
// calling thread's data in this image as the thread's own end would (the
// image's TLS callbacks), then, on this thread, the data of every other thread
// that has some, alive or ended without ending it (TerminateThread), its
// values standing in for this thread's while the callbacks run; then frees the
// slots the image still holds. The library's own threads hold it loaded while
// they run, and no game thread may be inside an export then, so none is left
// that still uses a slot.
void ReleaseRuntimeThreadSlots(HINSTANCE module);
