#include "popup_library/popup_library.h"

#include <string>

#include "session/config_file.h"

namespace {

constexpr wchar_t kPopupLibraryName[] = L"TolvaPay.dll";

HMODULE LoadFromFolder(const std::wstring& folder) {
  if (folder.empty()) return nullptr;
  return LoadLibraryExW((folder + kPopupLibraryName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

template <typename Fn>
Fn Entry(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Fn>(GetProcAddress(library, name));
}

}  // namespace

HMODULE LoadPopupLibrary() {
  if (HMODULE loaded = FindLoadedPopupLibrary()) return loaded;
  if (HMODULE own = LoadFromFolder(LibraryFolder())) return own;
  return LoadFromFolder(ProgramFolder());
}

HMODULE FindLoadedPopupLibrary() { return GetModuleHandleW(kPopupLibraryName); }

ShowDuiLibWindowFn PopupShowEntry(HMODULE library) {
  return Entry<ShowDuiLibWindowFn>(library, "ShowDuiLibWindow");
}

CloseAllWindowFn PopupCloseAllEntry(HMODULE library) {
  return Entry<CloseAllWindowFn>(library, "CloseAllWindow");
}
