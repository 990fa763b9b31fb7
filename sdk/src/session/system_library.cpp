#include "session/system_library.h"

#include <shellapi.h>

namespace {

// Once used, the system DLL stays loaded for the process: the library's own
// unload (DllMain) must not free other libraries.
FARPROC SystemFunction(const wchar_t* dll, const char* name) {
  HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

}  // namespace

HINSTANCE ShellExecuteFromSystem(HWND window, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                                 const wchar_t* folder, int show) {
  using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const auto shellExecute =
      reinterpret_cast<ShellExecuteFn>(reinterpret_cast<void*>(SystemFunction(L"shell32.dll", "ShellExecuteW")));
  if (shellExecute == nullptr) return reinterpret_cast<HINSTANCE>(SE_ERR_DLLNOTFOUND);
  return shellExecute(window, verb, file, parameters, folder, show);
}
