// The library's entry point.
#include <windows.h>

#include "exports/library_entry.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) { return OnLibraryEntry(module, reason); }
