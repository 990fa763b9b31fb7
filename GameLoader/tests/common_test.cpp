/*
 * Tests small path and text helpers and the Windows shortcut writer. ReplaceAll does in-place
 * substitution. InstallDirFromDisplayIcon cuts a DisplayIcon path to its folder.
 * ShortcutWorkingDir gives a target's folder, and the known-folder getters return system folders.
 * The shortcut test creates a .lnk and then reads its working folder and icon back through the
 * shell's IShellLinkW and IPersistFile. COM must be initialised before, and uninitialised after,
 * every object in that block.
 */
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include "base/module_path.h"
#include "core/known_folders.h"
#include "core/shortcut.h"
#include "test_folder.h"
#include "core/text_replace.h"

namespace {

TEST(ReplaceAll, Cases) {
  struct Case {
    std::wstring text, from, to, expected;
  } cases[] = {
      {L"C:/a/b", L"/", L"\\", L"C:\\a\\b"},
      {L"aa", L"a", L"aa", L"aaaa"},  // inserted text is not searched again
      {L"abc", L"x", L"y", L"abc"},
      {L"abab", L"ab", L"", L""},
      {L"abc", L"", L"x", L"abc"},  // an empty search text changes nothing
  };
  // The cases are changed in place, so the loop takes them by non-const reference.
  for (Case& c : cases) {
    ReplaceAll(c.text, c.from, c.to);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(InstallDirFromDisplayIcon, Cases) {
  // Forward slashes become backslashes, and the file name is dropped but the trailing backslash
  // kept.
  EXPECT_EQ(InstallDirFromDisplayIcon(L"C:/Games/mirn/mirn.exe"), L"C:\\Games\\mirn\\");
  // With no separator to cut at, the text comes back whole.
  EXPECT_EQ(InstallDirFromDisplayIcon(L"mirn.exe"), L"mirn.exe");
  // A leading quotation mark is not removed, so it stays at the front of the folder.
  EXPECT_EQ(InstallDirFromDisplayIcon(L"\"C:\\Games\\mirn\\mirn.exe\""), L"\"C:\\Games\\mirn\\");
  EXPECT_EQ(InstallDirFromDisplayIcon(L""), L"");
}

TEST(KnownFolders, ModuleDirIsTheTestProgramsFolder) {
  const std::wstring dir = GetModuleDir();
  // GetModuleDir has no trailing backslash; the appended name is the test program's own file.
  EXPECT_EQ(dir + L"\\mirn_tests.exe", base::ModulePath(nullptr));
  EXPECT_FALSE(GetLocalAppDataDir().empty());
  // The local application data folder also comes without a trailing backslash.
  EXPECT_NE(GetLocalAppDataDir().back(), L'\\');
  EXPECT_FALSE(GetDesktopDir().empty());
  EXPECT_FALSE(GetProgramFilesX86Dir().empty());
}

TEST(Shortcut, WorkingDirOfTheTarget) {
  EXPECT_EQ(ShortcutWorkingDir(L"C:\\Games\\mirn\\mirn_main.exe"), L"C:\\Games\\mirn");
  // Unlike InstallDirFromDisplayIcon, the slashes are kept as they are and the trailing separator
  // is dropped.
  EXPECT_EQ(ShortcutWorkingDir(L"C:/Games/mirn_main.exe"), L"C:/Games");
  EXPECT_EQ(ShortcutWorkingDir(L"mirn_main.exe"), L"mirn_main.exe");
}

TEST(Shortcut, SavedLinkReadsBack) {
  // CoCreateInstance needs COM. The inner block makes sure the ComPtrs and the temp folder are
  // released before CoUninitialize.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  {
    TempFolder folder;
    const std::wstring link = folder.File(L"Mirnhold.lnk");
    const std::wstring target = folder.File(L"mirn_main.exe");
    // A file must exist at the target for the shortcut to point at; its two bytes are only a
    // placeholder.
    WriteFileBytes(target, "MZ");
    // The target path is also passed as the third argument; the icon location read back below
    // equals it, with index 0.
    ASSERT_TRUE(CreateShortcut(link, target, target));

    Microsoft::WRL::ComPtr<IShellLinkW> shell;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&shell))));
    Microsoft::WRL::ComPtr<IPersistFile> file;
    // The same shell link object exposes IPersistFile, which loads the saved .lnk into it.
    ASSERT_TRUE(SUCCEEDED(shell.As(&file)));
    ASSERT_TRUE(SUCCEEDED(file->Load(link.c_str(), STGM_READ)));
    wchar_t text[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(shell->GetWorkingDirectory(text, MAX_PATH)));
    // The stored working folder lacks the trailing backslash that the temp folder's path carries.
    EXPECT_EQ(std::wstring(text) + L"\\", folder.path());
    int icon = -1;
    ASSERT_TRUE(SUCCEEDED(shell->GetIconLocation(text, MAX_PATH, &icon)));
    EXPECT_EQ(std::wstring(text), target);
    EXPECT_EQ(icon, 0);

    // A folder that does not exist makes saving fail, and CreateShortcut reports false.
    EXPECT_FALSE(CreateShortcut(folder.File(L"missing\\x.lnk"), target, target));
  }
  CoUninitialize();
}

}  // namespace
