#include "core/settings_file.h"
#include "core/xml_depth.h"

#include <gtest/gtest.h>

#include "test_folder.h"

namespace {

class SettingsFile : public testing::Test {
 protected:
  TempFolder folder_;
  std::wstring path_ = folder_.File(L"setting.xml");
};

TEST_F(SettingsFile, FirstSavesCreateTheFileAndReadBack) {
  ASSERT_TRUE(SaveWindowId(path_, L"1234"));
  ASSERT_TRUE(SaveLoginSource(path_, L"TC"));
  EXPECT_EQ(ReadFileBytes(path_),
            "<settings>\r\n    <tcwindowid>1234</tcwindowid>\r\n    <loginsource>TC</loginsource>\r\n</settings>\r\n");
  std::wstring windowId, source;
  EXPECT_TRUE(ReadWindowId(path_, windowId));
  EXPECT_TRUE(ReadLoginSource(path_, source));
  EXPECT_EQ(windowId, L"1234");
  EXPECT_EQ(source, L"TC");

  // A later save overwrites, an empty source included.
  ASSERT_TRUE(SaveLoginSource(path_, L""));
  source = L"untouched";
  EXPECT_TRUE(ReadLoginSource(path_, source));
  EXPECT_EQ(source, L"untouched");  // present without text: true, value left alone
  EXPECT_TRUE(ReadWindowId(path_, windowId));
  EXPECT_EQ(windowId, L"1234");
}

TEST_F(SettingsFile, MissingFileOrElement) {
  std::wstring value;
  EXPECT_FALSE(ReadWindowId(path_, value));
  ASSERT_TRUE(SaveLoginSource(path_, L"TC"));
  EXPECT_FALSE(ReadWindowId(path_, value));
  EXPECT_EQ(value, L"");
}

TEST_F(SettingsFile, ChineseValueStoredAsUtf8) {
  ASSERT_TRUE(SaveLoginSource(path_, L"平台"));
  EXPECT_NE(ReadFileBytes(path_).find("<loginsource>\xE5\xB9\xB3\xE5\x8F\xB0</loginsource>"), std::string::npos);
  std::wstring value;
  ASSERT_TRUE(ReadLoginSource(path_, value));
  EXPECT_EQ(value, L"平台");
}

// Run by mirn_tests_wide_paths under code page 1252: Wine stores non-ASCII
// file names only when its Unix side runs in a UTF-8 locale.
TEST(SettingsFileWidePath, ProfilePathOutsideTheAnsiCodePage) {
  TempFolder temp;
  // Thai letters exist in neither GBK nor Windows-1252.
  const std::wstring folder = temp.File(L"\u0E01\u0E02");
  if (!CreateDirectoryW(folder.c_str(), nullptr)) GTEST_SKIP() << "this Wine cannot store non-ASCII file names";
  const std::wstring path = folder + L"\\setting.xml";
  ASSERT_TRUE(SaveLoginSource(path, L"TC"));
  ASSERT_TRUE(SaveWindowId(path, L"1234"));
  EXPECT_EQ(ReadFileBytes(path),
            "<settings>\r\n    <loginsource>TC</loginsource>\r\n    <tcwindowid>1234</tcwindowid>\r\n</settings>\r\n");
  std::wstring value;
  ASSERT_TRUE(ReadWindowId(path, value));
  EXPECT_EQ(value, L"1234");
  ASSERT_TRUE(ReadLoginSource(path, value));
  EXPECT_EQ(value, L"TC");
}

TEST_F(SettingsFile, ForeignRootIsKeptAndChildrenReplaced) {
  WriteFileBytes(path_,
                 "<?xml version=\"1.0\" ?>\n<!-- kept -->\n<config><tcwindowid>1<b>x</b>2</tcwindowid>"
                 "<other>o</other></config>\n");
  ASSERT_TRUE(SaveWindowId(path_, L"99"));
  ASSERT_TRUE(SaveLoginSource(path_, L"TC"));
  const std::string text = ReadFileBytes(path_);
  EXPECT_NE(text.find("<config>"), std::string::npos) << text;
  EXPECT_NE(text.find("<tcwindowid>99</tcwindowid>"), std::string::npos) << text;
  EXPECT_NE(text.find("<other>o</other>"), std::string::npos) << text;
  EXPECT_EQ(text.find("<b>"), std::string::npos) << text;
  EXPECT_NE(text.find("<loginsource>TC</loginsource>\r\n</config>"), std::string::npos) << text;
  std::wstring value;
  ASSERT_TRUE(ReadWindowId(path_, value));
  EXPECT_EQ(value, L"99");
}

TEST_F(SettingsFile, UnreadableFileIsNeitherWrittenNorRead) {
  for (const std::string content : {"", "not xml at all", "<!-- only a comment -->"}) {
    WriteFileBytes(path_, content);
    EXPECT_FALSE(SaveWindowId(path_, L"5")) << content;
    EXPECT_EQ(ReadFileBytes(path_), content);
    std::wstring value;
    EXPECT_FALSE(ReadWindowId(path_, value)) << content;
  }
}

TEST_F(SettingsFile, SaveFailsWhenTheFileCannotBeWritten) {
  // A folder of that name cannot be loaded or replaced.
  CreateDirectoryW(path_.c_str(), nullptr);
  EXPECT_FALSE(SaveWindowId(path_, L"5"));
  EXPECT_FALSE(SaveLoginSource(folder_.File(L"no_folder\\setting.xml"), L"TC"));
}

TEST(SettingsFilePath, UnderLocalAppData) {
  const std::wstring path = GetSettingsFilePath();
  const std::wstring suffix = L"\\Tarno_Center\\setting.xml";
  ASSERT_GT(path.size(), suffix.size());
  EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);
  EXPECT_TRUE(PathExists(path.substr(0, path.size() - 12)));  // the folder is made
}

}  // namespace

namespace {

TEST(XmlNesting, CountsElementsOnly) {
  const struct {
    const char* text;
    size_t depth;  // the deepest element
  } cases[] = {
      {"<settings><tcwindowid>1</tcwindowid></settings>", 2},
      {"<?xml version=\"1.0\" ?><!-- <a><b><c> --><s><e/><e/></s>", 1},
      {"<s><![CDATA[<a><b><c>]]></s>", 1},
      {"<s a=\"<x>\" b='/>'><e>t</e></s>", 2},
      {"<s><a><b></b></a><c/></s>", 3},
      {"<!DOCTYPE s><s/>", 0},
      {"<a><b><c><d>", 4},  // unclosed: judged as it stands
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(XmlNestingWithin(c.text, c.depth)) << c.text;
    if (c.depth > 0) EXPECT_FALSE(XmlNestingWithin(c.text, c.depth - 1)) << c.text;
  }
}

}  // namespace

TEST_F(SettingsFile, AFileNestedTenThousandDeepIsTreatedAsUnreadable) {
  std::string deep = "<settings><tcwindowid>7</tcwindowid>";
  for (int i = 0; i < 10000; ++i) deep += "<a>";
  for (int i = 0; i < 10000; ++i) deep += "</a>";
  deep += "</settings>";
  WriteFileBytes(path_, deep);
  std::wstring value = L"untouched";
  EXPECT_FALSE(ReadWindowId(path_, value));  // no stack overflow, nothing read
  EXPECT_EQ(value, L"untouched");
  // Never repaired: a save fails and leaves the file as it was.
  EXPECT_FALSE(SaveLoginSource(path_, L"TC"));
  EXPECT_FALSE(SaveWindowId(path_, L"5"));
  EXPECT_EQ(ReadFileBytes(path_), deep);
}
