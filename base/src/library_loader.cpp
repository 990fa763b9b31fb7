#include "base/library_loader.h"

#include <cwchar>

namespace base {
namespace {

bool IsFullPath(const wchar_t* file) {
  const bool drive = ((file[0] >= L'A' && file[0] <= L'Z') || (file[0] >= L'a' && file[0] <= L'z')) &&
                     file[1] == L':' && (file[2] == L'\\' || file[2] == L'/');
  const bool unc = (file[0] == L'\\' || file[0] == L'/') && (file[1] == L'\\' || file[1] == L'/');
  return drive || unc;
}

bool IsBareName(const wchar_t* file) { return *file != L'\0' && std::wcspbrk(file, L"\\/:") == nullptr; }

}  // namespace

HMODULE LoadLibraryNoCurrentDirectory(const wchar_t* file) noexcept {
  if (file != nullptr && IsFullPath(file)) return LoadLibraryExW(file, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (file != nullptr && IsBareName(file)) {
    if (const HMODULE loaded = GetModuleHandleW(file)) return loaded;
    return LoadLibraryExW(file, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

}  // namespace base
