/*
 * On load, turns off per-thread notifications and reads the debug switch; on unload, stops the
 * dispatcher from waiting on threads.
 */
#include "library_entry.h"

#include "config_file.h"
#include "msg_dispatcher.h"
#include "session.h"

BOOL OnLibraryEntry(HINSTANCE module, DWORD reason) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    Session().sDebugEnabled = ReadDebugSwitch(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    rvk::MsgDispatcher::OnLibraryDetach();
  }
  return TRUE;
}
