// How the channel client libraries are found: by bare name through
// base::LoadLibraryNoCurrentDirectory (a copy already in the process, else the
// program folder and the system folders), or by a full path in the program
// folder. Never through the current directory or PATH: a library planted there
// would run inside the game. Their entries: base::ModuleEntry.
#pragma once

#include <string>

#include "base/library_loader.h"

// The program folder + fileName; empty when the program's path is unknown.
std::wstring ProgramFolderFile(const wchar_t* fileName);
