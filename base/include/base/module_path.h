// Where a loaded module's file lies: its full path and its folder, of any
// length and in any script (the wide call, a buffer that grows until the whole
// path fits, never a cut at MAX_PATH).
#pragma once
#include <windows.h>

#include <string>

namespace base {

// The full path of `module`'s file (null: the program); empty when the system
// cannot tell.
std::wstring ModulePath(HMODULE module);

// The folder of `module`'s file with its trailing backslash; empty when the
// system cannot tell.
std::wstring ModuleFolder(HMODULE module);

}  // namespace base
