// System DLLs that the launcher loads at first use: found in the system
// folder only, never where a planted copy waits.
#include "base/system_library.h"

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring program(path, length);
  return program.substr(0, program.find_last_of(L'\\') + 1);
}

// A DLL of a name the system folder lacks, where the ordinary search finds it
// first: in the program's folder, then in the current directory.
TEST(SystemLibrary, NeverLoadsADllFromTheProgramFolderOrTheCurrentDirectory) {
  TempFolder current;
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(current.path().c_str()));
  for (const std::wstring& folder : {ProgramFolder(), current.path()}) {
    const std::wstring name = UniqueName(L"planted") + L".dll";
    const std::wstring planted = folder + name;
    ASSERT_TRUE(CopyFileW(BuiltFile(MIRN_PLANTED_DLL).c_str(), planted.c_str(), FALSE)) << planted;
    EXPECT_EQ(base::SystemModule(name.c_str()), nullptr) << planted;
    EXPECT_EQ(base::FindSystemFunction<void()>(name.c_str(), "CloseAllWindow"), nullptr) << planted;
    EXPECT_EQ(GetModuleHandleW(name.c_str()), nullptr) << planted;
    // The ordinary search would have taken it.
    const HMODULE found = LoadLibraryW(name.c_str());
    EXPECT_NE(found, nullptr) << planted;
    if (found) FreeLibrary(found);
    DeleteFileW(planted.c_str());
  }
  SetCurrentDirectoryW(before);
}

}  // namespace
