// The library's entry point: read the debug switch once, nothing else (the
// loader lock is held here).
#include <windows.h>

#include "config_file.h"
#include "session.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    Session().sDebugEnabled = ReadDebugSwitch(module);
  }
  return TRUE;
}
