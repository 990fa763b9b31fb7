// A module's path and folder, whole however long and in any script.
#include "base/module_path.h"

#include <gtest/gtest.h>

#include <string>

#include "base/unique_any.h"
#include "temp_folder.h"

namespace {

// base_planted_library.dll is built beside the test program.
std::wstring BuiltLibrary() { return base::ModuleFolder(nullptr) + L"base_planted_library.dll"; }

// Copies the built library to `folder` (made, parents included, through the
// long-path form) and loads it from there.
base::unique_hmodule LoadCopyIn(const std::wstring& folder) {
  const std::wstring longForm = L"\\\\?\\" + folder;
  for (size_t at = longForm.find(L'\\', 7); at != std::wstring::npos; at = longForm.find(L'\\', at + 1)) {
    CreateDirectoryW(longForm.substr(0, at).c_str(), nullptr);
  }
  if (!CopyFileW(BuiltLibrary().c_str(), (longForm + L"planted.dll").c_str(), FALSE)) return {};
  return base::unique_hmodule(LoadLibraryW((folder + L"planted.dll").c_str()));
}

TEST(ModulePath, IsTheProgramsFileForNull) {
  const std::wstring path = base::ModulePath(nullptr);
  const std::wstring folder = base::ModuleFolder(nullptr);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'\\');
  EXPECT_EQ(path.substr(0, folder.size()), folder);
  const std::wstring name = path.substr(folder.size());
  EXPECT_TRUE(name == L"base_tests.exe" || name == L"base_tests_x86.exe") << base::ModulePath(nullptr).size();
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ModulePath, IsWholePastMaxPath) {
  TempFolder temp;
  // Four folder names of 100 characters take the path past MAX_PATH.
  const std::wstring name(100, L'd');
  const std::wstring folder = temp.path() + name + L"\\" + name + L"\\" + name + L"\\" + name + L"\\";
  const base::unique_hmodule module = LoadCopyIn(folder);
  ASSERT_TRUE(module) << GetLastError();
  EXPECT_EQ(base::ModulePath(module.get()), folder + L"planted.dll");
  EXPECT_EQ(base::ModuleFolder(module.get()), folder);
}

// Run by base_tests_wide_paths under code page 1252: Wine stores non-ASCII
// file names only when its Unix side runs in a UTF-8 locale.
TEST(ModulePathWidePath, IsWholeInAFolderOfAnyScript) {
  TempFolder temp;
  // Chinese and Thai: no single ANSI code page has both.
  const std::wstring folder = temp.path() + L"\u6e38\u620f\u76ee\u5f55\\\u0E01\u0E02\\";
  if (!CreateDirectoryW(temp.File(L"\u6e38\u620f\u76ee\u5f55").c_str(), nullptr)) {
    GTEST_SKIP() << "this Wine cannot store non-ASCII file names";
  }
  const base::unique_hmodule module = LoadCopyIn(folder);
  ASSERT_TRUE(module) << GetLastError();
  EXPECT_EQ(base::ModulePath(module.get()), folder + L"planted.dll");
  EXPECT_EQ(base::ModuleFolder(module.get()), folder);
}

TEST(ModulePath, EmptyForAModuleThatIsNotThere) {
  // An address inside no module: the system cannot name a file.
  static int notAModule = 0;
  EXPECT_EQ(base::ModulePath(reinterpret_cast<HMODULE>(&notAModule)), L"");
  EXPECT_EQ(base::ModuleFolder(reinterpret_cast<HMODULE>(&notAModule)), L"");
}

}  // namespace
