// The system-DLL loader: the system folder's copy, kept for the process, and
// never a copy planted where the ordinary search looks.
#include "base/system_library.h"

#include <gtest/gtest.h>
#include <wininet.h>

#include <string>

#include "base/module_path.h"
#include "current_directory.h"
#include "temp_folder.h"

namespace {

TEST(SystemLibrary, FindsAFunctionOfASystemDllAndKeepsItLoaded) {
  const auto setOption = base::FindSystemFunction<decltype(InternetSetOptionW)>(L"wininet.dll", "InternetSetOptionW");
  ASSERT_NE(setOption, nullptr);
  const HMODULE wininet = GetModuleHandleW(L"wininet.dll");
  ASSERT_NE(wininet, nullptr);
  EXPECT_EQ(reinterpret_cast<FARPROC>(setOption), GetProcAddress(wininet, "InternetSetOptionW"));
  EXPECT_EQ(base::SystemModule(L"wininet.dll"), wininet);
  // Freeing what the test's own calls took does not unload it: the loader's reference stays.
  FreeLibrary(wininet);
  EXPECT_EQ(GetModuleHandleW(L"wininet.dll"), wininet);
}

TEST(SystemLibrary, NullForAMissingDllOrExport) {
  EXPECT_EQ(base::SystemModule(L"no_such_system_library.dll"), nullptr);
  EXPECT_EQ(base::FindSystemFunction<void()>(L"no_such_system_library.dll", "Anything"), nullptr);
  EXPECT_EQ(base::FindSystemFunction<void()>(L"wininet.dll", "NoSuchExport"), nullptr);
}

// A DLL of a name the system folder lacks, where the ordinary search finds it
// first: in the program's folder (built there), then in the current directory.
TEST(SystemLibrary, NeverLoadsADllFromTheProgramFolderOrTheCurrentDirectory) {
  const std::wstring besideProgram = L"base_planted_library.dll";
  const std::wstring inCurrent = L"planted_in_current_directory.dll";
  TempFolder current;
  ASSERT_TRUE(CopyFileW((base::ModuleFolder(nullptr) + besideProgram).c_str(), current.File(inCurrent).c_str(), FALSE));
  const CurrentDirectory moved(current.path());
  ASSERT_TRUE(moved.changed());
  for (const std::wstring& name : {besideProgram, inCurrent}) {
    EXPECT_EQ(base::SystemModule(name.c_str()), nullptr) << name;
    EXPECT_EQ(base::FindSystemFunction<void()>(name.c_str(), "PlantedEntry"), nullptr) << name;
    EXPECT_EQ(GetModuleHandleW(name.c_str()), nullptr) << name;
    // The ordinary search would have taken it (the test's own probe, so the
    // plain call).
    const HMODULE found = LoadLibraryW(name.c_str());
    EXPECT_NE(found, nullptr) << name;
    if (found) FreeLibrary(found);
  }
}

}  // namespace
