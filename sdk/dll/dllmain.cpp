// The library's entry point.
#include <windows.h>

#include "library_entry.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) { return OnLibraryEntry(module, reason); }
