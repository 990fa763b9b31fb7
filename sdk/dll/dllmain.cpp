// The library's entry point: read the debug switch once, nothing else (the
// loader lock is held here).
#include <windows.h>

#include "config_file.h"
#include "msg_dispatcher.h"
#include "session.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    Session().sDebugEnabled = ReadDebugSwitch(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    // The statics released after this (the hall link) must not wait for threads.
    rvk::MsgDispatcher::OnLibraryDetach();
  }
  return TRUE;
}
