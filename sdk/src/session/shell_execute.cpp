/*
 * Finds ShellExecuteW in shell32 when first called and forwards every call to it.
 */
#include "session/shell_execute.h"

#include <shellapi.h>

#include "base/system_library.h"

HINSTANCE ShellExecuteFromSystem(HWND window, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                                 const wchar_t* folder, int show) {
  // The static is initialised once, on the first call; a failed lookup stays null for the rest of
  // the process.
  static const auto shellExecute = base::FindSystemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
  if (shellExecute == nullptr) return reinterpret_cast<HINSTANCE>(SE_ERR_DLLNOTFOUND);
  return shellExecute(window, verb, file, parameters, folder, show);
}
