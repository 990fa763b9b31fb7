// The popup library TolvaPay.dll, bound by name at run time: it shows a web
// page (pay, phone binding) modally on the calling thread and closes every
// popup it shows. Its two entries are looked up by name on every use.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "tolvapay.h"

inline constexpr wchar_t kPopupLibraryName[] = L"TolvaPay.dll";

// Loads "TolvaPay.dll" for the pay, phone-binding and privilege pages: the
// copy already in the process, else the file in this library's own folder,
// else the one in the program folder; never the current directory or PATH,
// where a planted copy would run inside the game. Never freed. NULL when none
// is there.
HMODULE LoadPopupLibrary();

// The folders LoadPopupLibrary tries for the file, in order (an empty folder
// is skipped). Folders end in a backslash.
std::vector<std::wstring> PopupLibraryFolders(const std::wstring& libraryFolder, const std::wstring& programFolder);

// The popup library only when the process has it loaded already (exit closes
// popups but never loads the library for that).
HMODULE FindLoadedPopupLibrary();

// The typed entries; NULL when the library is NULL or lacks the entry.
ShowDuiLibWindowFn PopupShowEntry(HMODULE library);
CloseAllWindowFn PopupCloseAllEntry(HMODULE library);
