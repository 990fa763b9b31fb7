/*
 * Decodes images/square.png from zip resource 130 of the test module and expects a 4 by 3 bitmap.
 * Plain text, and the same PNG cut to its first 20 bytes, must both decode to null.
 */
#include "ui/image.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include "ui/skin_resources.h"
#include "ui/zip_archive.h"

namespace {

TEST(Image, DecodesTheSkinsPngAndRefusesOtherBytes) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  const auto zip = ui::LoadResourceBytes(GetModuleHandleW(nullptr), 130, L"ZIPRES");
  ASSERT_TRUE(zip);
  auto archive = ui::ZipArchive::Open({reinterpret_cast<const std::uint8_t*>(zip->data()), zip->size()});
  ASSERT_TRUE(archive);
  const auto png = archive->Read("images/square.png");
  ASSERT_EQ(png.error, ui::ZipError::None);
  const auto bitmap = ui::DecodeImage(png.bytes);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->width(), 4);
  EXPECT_EQ(bitmap->height(), 3);
  EXPECT_EQ(ui::DecodeImage("not an image"), nullptr);
  // The cut PNG still begins with the PNG signature but holds no complete image, so a check of the
  // signature alone would not be enough.
  EXPECT_EQ(ui::DecodeImage(png.bytes.substr(0, 20)), nullptr);
  CoUninitialize();
}

}  // namespace
