/*
 * Finds TolvaPay.dll: a copy already in the process first, then this library's folder, then the
 * program folder, loading through a loader that leaves out the current directory. The entry
 * lookups take whatever module is passed.
 */
#include "popup_library/popup_library.h"

#include <string>

#include "base/library_loader.h"
#include "session/config_file.h"

std::vector<std::wstring> PopupLibraryFolders(const std::wstring& libraryFolder, const std::wstring& programFolder) {
  std::vector<std::wstring> folders;
  // The library folder comes first, so a copy beside this library wins over one beside the
  // program; the same folder given twice is tried twice.
  for (const std::wstring* folder : {&libraryFolder, &programFolder}) {
    if (!folder->empty()) folders.push_back(*folder);
  }
  return folders;
}

HMODULE LoadPopupLibrary() {
  if (HMODULE loaded = FindLoadedPopupLibrary()) return loaded;
  for (const std::wstring& folder : PopupLibraryFolders(LibraryFolder(), ProgramFolder())) {
    // Each folder ends in a backslash, so the name is appended directly.
    if (HMODULE library = base::LoadLibraryNoCurrentDirectory((folder + kPopupLibraryName).c_str())) return library;
  }
  return nullptr;
}

// GetModuleHandleW adds no reference, so nothing is owed a FreeLibrary.
HMODULE FindLoadedPopupLibrary() { return GetModuleHandleW(kPopupLibraryName); }

ShowDuiLibWindowFn PopupShowEntry(HMODULE library) {
  return base::ModuleEntry<ShowDuiLibWindowFn>(library, "ShowDuiLibWindow");
}

CloseAllWindowFn PopupCloseAllEntry(HMODULE library) {
  return base::ModuleEntry<CloseAllWindowFn>(library, "CloseAllWindow");
}
