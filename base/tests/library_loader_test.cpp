// Loading a library by full path or by bare name, never from the current
// directory or a relative path, and its typed entries.
#include "base/library_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/module_path.h"
#include "base/unique_any.h"
#include "current_directory.h"
#include "temp_folder.h"

namespace {

constexpr wchar_t kBesideProgram[] = L"base_planted_library.dll";  // built beside the test program
constexpr wchar_t kOnlyInCurrent[] = L"planted_only_in_current.dll";

TEST(LoadLibraryNoCurrentDirectory, FollowsTheSearchPolicy) {
  TempFolder current;
  const std::wstring built = base::ModuleFolder(nullptr) + kBesideProgram;
  ASSERT_TRUE(CopyFileW(built.c_str(), current.File(kOnlyInCurrent).c_str(), FALSE));
  CreateDirectoryW(current.File(L"sub").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW(built.c_str(), current.File(L"sub\\in_sub.dll").c_str(), FALSE));
  const CurrentDirectory moved(current.path());
  ASSERT_TRUE(moved.changed());

  const struct {
    std::wstring file;
    bool loads;
  } cases[] = {
      {kOnlyInCurrent, false},                      // a bare name found only in the current directory
      {L".\\planted_only_in_current.dll", false},   // a relative path: the current directory again
      {L"sub\\in_sub.dll", false},
      {L"C:planted_only_in_current.dll", false},    // the drive's current directory
      {L"", false},
      {kBesideProgram, true},                       // a bare name in the program folder
      {current.File(kOnlyInCurrent), true},         // a full path is that file wherever it lies
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "file \"" << std::string(c.file.begin(), c.file.end()) << '"');
    const base::unique_hmodule module(base::LoadLibraryNoCurrentDirectory(c.file.c_str()));
    EXPECT_EQ(static_cast<bool>(module), c.loads);
    if (!c.loads) {
      EXPECT_NE(GetLastError(), 0u);
    }
    if (module) {
      EXPECT_NE(base::ModuleEntry<void (*)()>(module.get(), "PlantedEntry"), nullptr);
    }
  }
  EXPECT_EQ(base::LoadLibraryNoCurrentDirectory(nullptr), nullptr);
}

TEST(LoadLibraryNoCurrentDirectory, ABareNameIsTheCopyAlreadyInTheProcess) {
  TempFolder folder;
  ASSERT_TRUE(CopyFileW((base::ModuleFolder(nullptr) + kBesideProgram).c_str(),
                        folder.File(kOnlyInCurrent).c_str(), FALSE));
  const base::unique_hmodule loaded(LoadLibraryW(folder.File(kOnlyInCurrent).c_str()));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(base::LoadLibraryNoCurrentDirectory(kOnlyInCurrent), loaded.get());
}

TEST(ModuleEntry, IsTheTypedExportOrNull) {
  const base::unique_hmodule module(base::LoadLibraryNoCurrentDirectory(kBesideProgram));
  ASSERT_TRUE(module);
  EXPECT_EQ(reinterpret_cast<FARPROC>(base::ModuleEntry<void (*)()>(module.get(), "PlantedEntry")),
            GetProcAddress(module.get(), "PlantedEntry"));
  EXPECT_EQ(base::ModuleEntry<void (*)()>(module.get(), "NoSuchEntry"), nullptr);
  // A null module is no module: GetProcAddress(NULL) would search the program's own exports.
  EXPECT_EQ(base::ModuleEntry<int (*)()>(nullptr, "PlantedEntry"), nullptr);
}

}  // namespace
