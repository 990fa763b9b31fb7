#include "base/module_path.h"

namespace base {

std::wstring ModulePath(HMODULE module) {
  // A path may run to 32767 characters; the buffer doubles until the system
  // leaves room for the terminating NUL, which means the path is whole.
  constexpr size_t kLongestPath = 32768;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= kLongestPath) return {};
    path.resize(path.size() * 2);
  }
}

std::wstring ModuleFolder(HMODULE module) {
  const std::wstring path = ModulePath(module);
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace base
