// System DLLs that only one kind of run needs are not imported, so loading the
// program or library does not load them: their functions are looked up at
// first use, from the system folder only (never the program's folder, the
// current directory or PATH, where a planted DLL of the same name may wait).
#pragma once
#include <windows.h>

#include "base/library_loader.h"

namespace base {

// The system DLL `fileName` (a bare file name such as L"wininet.dll"), loaded
// from the system folder, or null when it is not there. Once loaded it stays
// for the life of the process: it is never freed, since a library's unload
// (DllMain) must not free other libraries. Any thread may call.
HMODULE SystemModule(const wchar_t* fileName) noexcept;

// The export `name` of the system DLL `fileName` with the type `Function`, or
// null when either is missing. The pointer stays valid for the process.
template <class Function>
Function* FindSystemFunction(const wchar_t* fileName, const char* name) noexcept {
  return ModuleEntry<Function*>(SystemModule(fileName), name);
}

}  // namespace base
