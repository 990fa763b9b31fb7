#include "popup_library/popup_library.h"

#include <string>

#include "session/config_file.h"

namespace {

HMODULE LoadFromFolder(const std::wstring& folder) {
  return LoadLibraryExW((folder + kPopupLibraryName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

template <typename Fn>
Fn Entry(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Fn>(GetProcAddress(library, name));
}

}  // namespace

std::vector<std::wstring> PopupLibraryFolders(const std::wstring& libraryFolder, const std::wstring& programFolder) {
  std::vector<std::wstring> folders;
  for (const std::wstring* folder : {&libraryFolder, &programFolder}) {
    if (!folder->empty()) folders.push_back(*folder);
  }
  return folders;
}

HMODULE LoadPopupLibrary() {
  if (HMODULE loaded = FindLoadedPopupLibrary()) return loaded;
  for (const std::wstring& folder : PopupLibraryFolders(LibraryFolder(), ProgramFolder())) {
    if (HMODULE library = LoadFromFolder(folder)) return library;
  }
  return nullptr;
}

HMODULE FindLoadedPopupLibrary() { return GetModuleHandleW(kPopupLibraryName); }

ShowDuiLibWindowFn PopupShowEntry(HMODULE library) {
  return Entry<ShowDuiLibWindowFn>(library, "ShowDuiLibWindow");
}

CloseAllWindowFn PopupCloseAllEntry(HMODULE library) {
  return Entry<CloseAllWindowFn>(library, "CloseAllWindow");
}
