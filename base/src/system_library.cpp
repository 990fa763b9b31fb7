#include "base/system_library.h"

namespace base {

// Each call takes one more reference on the module, which no one gives back:
// the module is meant to stay, and the count needs no lock or table of ours.
HMODULE SystemModule(const wchar_t* fileName) noexcept {
  return LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace base
