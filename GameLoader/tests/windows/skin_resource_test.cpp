// The launcher's skin zip and icon are built into the program.
#include <gtest/gtest.h>

#include "ui/skin_builder.h"
#include "ui/skin_resources.h"
#include "ui/zip_archive.h"
#include "window_test_support.h"
#include "windows/launcher_window.h"

TEST(SkinResource, HoldsBothSkinsThatBuild) {
  PrepareUiThread();
  const auto bytes = ui::LoadResourceBytes(GetModuleHandleW(nullptr), kSkinResourceId, kSkinResourceType);
  ASSERT_TRUE(bytes);
  // Passes when this call installs the zip, or when a skin zip is already installed in the
  // process.
  ASSERT_TRUE(ui::SetSkinZip(bytes->data(), bytes->size()) || ui::HasSkinZip());
  for (const wchar_t* file : {L"GameLoader.xml", L"CustomMsgBox.xml", L"shadow.png", L"confirm.png"}) {
    EXPECT_TRUE(ui::ReadSkinFile(file)) << file;
  }
  // Checks that the test executable's own module carries icon resource 107, loaded through
  // LoadIconW.
  EXPECT_TRUE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(107)));
}
