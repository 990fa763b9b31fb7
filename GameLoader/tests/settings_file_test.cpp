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

// Each text's deepest element as TinyXML nests it: the check follows where
// TinyXML ends each kind of markup, not where XML would.
TEST(XmlNesting, FollowsTinyXmlsReading) {
  const struct {
    const char* what;
    std::string text;
    size_t depth;
  } cases[] = {
      {"settings", "<settings><tcwindowid>1</tcwindowid></settings>", 2},
      {"declaration, comment, empty elements", "<?xml version=\"1.0\" ?><!-- <a><b><c> --><s><e/><e/></s>", 2},
      {"CDATA", "<s><![CDATA[<a><b><c>]]></s>", 1},
      {"quoted values", "<s a=\"<x>\" b='/>'><e>t</e></s>", 2},
      {"siblings", "<s><a><b></b></a><c/></s>", 3},
      {"DOCTYPE", "<!DOCTYPE s><s/>", 1},
      {"unclosed: as deep as TinyXML got", "<a><b><c><d>", 4},
      {"a processing instruction ends at its first '>'", "<?x ><a><b>?>", 2},
      {"so does a declaration", "<?xml ><a><b>?>", 2},
      {"but not inside a declaration's quoted value", "<?xml version='><a>'?><b/>", 1},
      {"a hex character reference spans up to its ';'", "<s>&#x<a><a>x;</s>", 1},
      {"a decimal one too", "<s>&#<a><a>#;</s>", 1},
      {"a reference in a value spans its closing quote", "<s a='&#x'><b>x;'/>", 1},
      {"UTF-8 (byte order mark): a lead byte takes the next three", "\xEF\xBB\xBF<s>\xF0<a>z</s>", 1},
      {"without it the same bytes open an element", "<s>\xF0<a>z</a></s>", 2},
      {"UTF-8 by declaration", "<?xml version='1.0' encoding='UTF-8'?><s>\xF0<a>z</s>", 1},
      {"another encoding by declaration", "<?xml version='1.0' encoding='latin1'?><s>\xF0<a>z</a></s>", 2},
      {"a repeated attribute ends the parse", "<s a='1' a='2'><b><c>", 1},
      {"distinct attributes do not", "<s a='1' b='2'><b><c>", 3},
      {"a wrong end tag ends the parse", "<s><a></s><b><c><d>", 2},
      {"an embedded NUL ends the text", std::string("<s><a/>\0<b><c><d>", 17), 2},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(XmlNestingWithin(c.text, c.depth)) << c.what;
    if (c.depth > 0) {
      EXPECT_FALSE(XmlNestingWithin(c.text, c.depth - 1)) << c.what;
    }
  }
}

}  // namespace

// The values behind `padding`, which makes the file `size` bytes long.
std::string SettingsOfSize(size_t size, const std::string& padding = " ") {
  std::string text = "<settings><tcwindowid>7</tcwindowid><loginsource>TC</loginsource></settings>";
  while (text.size() < size) text += padding;
  return text.substr(0, size);
}

std::string NestedDeep(int depth) {
  std::string text = "<settings><tcwindowid>7</tcwindowid><loginsource>TC</loginsource>";
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text + "</settings>";
}

// TinyXML ends the opening markup at its first '>'; the levels behind it nest.
std::string Hidden(const std::string& opening, int depth) {
  std::string text = opening;
  for (int i = 0; i < depth; ++i) text += "<a>";
  return text + "?>";
}

// Past either bound a file is unreadable, as one that is not XML: nothing is
// read from it and no save replaces it, so a stray file is never repaired.
TEST_F(SettingsFile, FilesPastTheSizeOrDepthBoundAreUnreadableAndKept) {
  const struct {
    const char* what;
    std::string content;
    bool readable;
  } cases[] = {
      {"64 KiB", SettingsOfSize(64 * 1024), true},
      {"one byte more than 64 KiB", SettingsOfSize(64 * 1024 + 1), false},
      {"20 MB of empty elements", SettingsOfSize(20'000'000, "<e/>"), false},
      {"nested 32 deep", NestedDeep(31), true},
      {"nested 33 deep", NestedDeep(32), false},
      {"nested 1000 deep", NestedDeep(1000), false},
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
    EXPECT_TRUE(SaveWindowId(path_, L"8")) << c.what;
    EXPECT_TRUE(ReadWindowId(path_, windowId)) << c.what;
    EXPECT_EQ(windowId, L"8") << c.what;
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
