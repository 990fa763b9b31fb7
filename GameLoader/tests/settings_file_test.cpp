#include "core/settings_file.h"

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

// The values behind `padding`, which makes the file `size` bytes long.
std::string SettingsOfSize(size_t size, const std::string& padding = " ") {
  std::string text = "<settings><tcwindowid>7</tcwindowid><loginsource>TC</loginsource></settings>";
  while (text.size() < size) text += padding;
  return text.substr(0, size);
}

// The values, then `inside` within the root: six '<' of the values' own.
std::string SettingsAround(const std::string& inside) {
  return "<settings><tcwindowid>7</tcwindowid><loginsource>TC</loginsource>" + inside + "</settings>";
}

// Elements `depth` deep below the root: 6 + 2 * depth '<'.
std::string NestedDeep(int depth) {
  std::string inside;
  for (int i = 0; i < depth; ++i) inside += "<a>";
  for (int i = 0; i < depth; ++i) inside += "</a>";
  return SettingsAround(inside);
}

// Empty sibling elements below the root, one '<' each.
std::string Siblings(int count) {
  std::string inside;
  for (int i = 0; i < count; ++i) inside += "<e/>";
  return SettingsAround(inside);
}

// TinyXML ends the opening markup at its first '>'; the levels behind it nest.
std::string Hidden(const std::string& opening, int depth) {
  std::string text = opening;
  for (int i = 0; i < depth; ++i) text += "<a>";
  return text + "?>";
}

// Past either bound (64 KiB, 512 '<') a file is unreadable, as one that is
// not XML: nothing is read from it and no save replaces it, so a stray file is
// never repaired. Depth itself is no bound: within 512 '<' any nesting is read.
TEST_F(SettingsFile, FilesPastTheSizeOrAngleBracketBoundAreUnreadableAndKept) {
  const struct {
    const char* what;
    std::string content;
    bool readable;
  } cases[] = {
      {"64 KiB", SettingsOfSize(64 * 1024), true},
      {"one byte more than 64 KiB", SettingsOfSize(64 * 1024 + 1), false},
      {"20 MB of empty elements", SettingsOfSize(20'000'000, "<e/>"), false},
      {"nested 33 deep", NestedDeep(32), true},
      {"512 '<': nested 254 deep", NestedDeep(253), true},
      {"513 '<': one more in a comment", NestedDeep(253) + "<!---->", false},
      {"512 '<': siblings", Siblings(506), true},
      {"513 '<': siblings", Siblings(507), false},
      {"nested 1000 deep", NestedDeep(1000), false},
      {"510 levels after a processing instruction's first '>': parsed, no crash", Hidden("<?x >", 510), false},
      {"21,000 levels after a processing instruction's first '>'", Hidden("<?x >", 21000), false},
      {"21,000 levels after a declaration's first '>'", Hidden("<?xml >", 21000), false},
  };
  for (const auto& c : cases) {
    WriteFileBytes(path_, c.content);
    const LauncherSettings settings = ReadLauncherSettings(path_);
    std::wstring windowId;
    EXPECT_EQ(ReadWindowId(path_, windowId), c.readable) << c.what;
    EXPECT_EQ(settings.windowId.has_value(), c.readable) << c.what;
    if (!c.readable) {
      EXPECT_FALSE(settings.loginSource) << c.what;
      EXPECT_FALSE(SaveLoginSource(path_, L"TC")) << c.what;
      EXPECT_TRUE(ReadFileBytes(path_) == c.content) << c.what << ": overwritten";
      continue;
    }
    EXPECT_EQ(windowId, L"7") << c.what;
    EXPECT_EQ(settings.windowId.value_or(L""), L"7") << c.what;
    EXPECT_EQ(settings.loginSource.value_or(L""), L"TC") << c.what;
    // Saved (TinyXML indents each level by four blanks, so the file 254
    // deep grows past 64 KiB and is unreadable from then on).
    EXPECT_TRUE(SaveWindowId(path_, L"8")) << c.what;
    EXPECT_NE(ReadFileBytes(path_).find("<tcwindowid>8</tcwindowid>"), std::string::npos) << c.what;
  }
}

TEST_F(SettingsFile, OneReadGivesBothValuesAsTheSingleReadsDo) {
  EXPECT_FALSE(ReadLauncherSettings(path_).windowId);  // no file
  ASSERT_TRUE(SaveLoginSource(path_, L"TC"));
  LauncherSettings settings = ReadLauncherSettings(path_);
  EXPECT_FALSE(settings.windowId);
  EXPECT_EQ(settings.loginSource, std::optional<std::wstring>(L"TC"));
  ASSERT_TRUE(SaveWindowId(path_, L""));  // present without text
  settings = ReadLauncherSettings(path_);
  EXPECT_EQ(settings.windowId, std::optional<std::wstring>(L""));
}
