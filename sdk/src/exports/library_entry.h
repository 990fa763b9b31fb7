// What the library's DllMain does, so that a library built from the same core
// for the tests behaves exactly alike on load and unload.
#pragma once
#include <windows.h>

// DllMain's work for `reason`; always TRUE. On load it reads the debug switch
// and nothing else (the loader lock is held); on unload it tells the
// dispatcher, so the statics released after it (the hall link) wait for no
// thread.
BOOL OnLibraryEntry(HINSTANCE module, DWORD reason);

// The entry point of a library built on the core (qonet_library_entry in
// sdk/CMakeLists.txt): the C runtime's own start-up and end, which call
// DllMain; on FreeLibrary then the thread runtime's slots go back (see
// runtime_thread_slot.h).
extern "C" BOOL WINAPI QonetLibraryEntry(HANDLE module, DWORD reason, LPVOID reserved);
