// System DLLs that only one kind of run needs (the browser's cookie setting,
// the log's fallback folder) are not imported, so a token login does not load
// them: their functions are looked up at first use, from the system folder
// only (never the program's folder, the current directory or PATH).
#pragma once
#include <windows.h>

#include "core/win_handle.h"

// One system DLL, loaded from the system folder and freed with the object.
class SystemLibrary {
 public:
  explicit SystemLibrary(const wchar_t* fileName) noexcept
      : module_(LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}

  HMODULE get() const { return module_.get(); }
  // The export `name` with the type `Function`, or null.
  template <class Function>
  Function* Find(const char* name) const {
    return module_ ? reinterpret_cast<Function*>(GetProcAddress(module_.get(), name)) : nullptr;
  }

 private:
  UniqueModule module_;
};

// The process's one SystemLibrary of this file name (as the callers write it),
// loaded at the first call for it and kept until the process ends; any thread
// may call.
const SystemLibrary& SharedSystemLibrary(const wchar_t* fileName);

// The function `name` of the system DLL `fileName`, or null when either is missing.
template <class Function>
Function* FindSystemFunction(const wchar_t* fileName, const char* name) {
  return SharedSystemLibrary(fileName).Find<Function>(name);
}
