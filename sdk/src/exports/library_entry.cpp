/*
 * Does DllMain's work: on load it turns off thread notifications and reads the debug switch; on
 * unload it notifies the dispatcher.
 */
#include "exports/library_entry.h"

#include "session/config_file.h"
#include "hall/msg_dispatcher.h"
#include "session/session.h"

BOOL OnLibraryEntry(HINSTANCE module, DWORD reason) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    Session().sDebugEnabled = ReadDebugSwitch(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    rvk::MsgDispatcher::OnLibraryDetach();
  }
  return TRUE;
}
