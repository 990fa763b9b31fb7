// Loading a library that is not a system DLL (a channel client, the popup
// library) and reaching its entries. Never through the current directory or
// PATH: a library planted there would run inside our process.
#pragma once
#include <windows.h>

#include <type_traits>

namespace base {

// `file` is a full path ("C:\...\x.dll", "\\server\share\x.dll"): that file,
// its own dependencies looked for beside it first. `file` is a bare file name
// ("x.dll"): a library of that name already in the process, else the name
// looked for in the program folder and the system folders only. Anything else
// (empty, a relative path with folders) loads nothing. Null when nothing is
// loaded; the thread's last error then tells why. A load takes one reference
// (the caller's to give back); a library found in the process takes none.
HMODULE LoadLibraryNoCurrentDirectory(const wchar_t* file) noexcept;

// The export `name` of `module` as the function pointer type `FunctionPointer`;
// null when `module` is null (a lookup in a null handle would search the
// program's own exports) or lacks the export.
template <class FunctionPointer>
FunctionPointer ModuleEntry(HMODULE module, const char* name) noexcept {
  static_assert(std::is_pointer_v<FunctionPointer> && std::is_function_v<std::remove_pointer_t<FunctionPointer>>,
                "an entry is a pointer to a function");
  if (module == nullptr) return nullptr;
  return reinterpret_cast<FunctionPointer>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace base
