// How the channel client libraries are found. Never through the current
// directory or PATH: a library planted there would run inside the game.
#pragma once

#include <string>

#include <windows.h>

// A library already in the process by that name, else the name loaded from the
// program folder and the system folders only. NULL when neither works (the
// thread's last error then tells why).
HMODULE LoadChannelLibrary(const wchar_t* fileName);

// The program folder + fileName; empty when the program's path is unknown.
std::wstring ProgramFolderFile(const wchar_t* fileName);

// An entry of a channel library, typed; NULL when the library is NULL (a lookup
// in a NULL handle would search the game's own exports) or lacks the entry.
template <typename Fn>
Fn ChannelEntry(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Fn>(GetProcAddress(library, name));
}
