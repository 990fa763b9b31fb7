// QOSdk_config.ini read once per initialisation: the plain-text reader, its
// answers against Windows' own reader, and QO_INIT's reads.
#include "session/config_reads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_recorder.h"
#include "channels/channel_rules.h"
#include "channels/channel_table.h"
#include "platform_api/api_client.h"
#include "platform_stub.h"
#include "qonet.h"
#include "session/config_file.h"
#include "session/plain_ini.h"
#include "session/session.h"
#include "session/system_helpers.h"
#include "base/text_convert.h"
#include "base/unique_any.h"
#include "test_support.h"

namespace {

struct Query {
  const char* section;
  const char* key;
};

const Query kQueries[] = {
    {"setting", "token_key"}, {"setting", "api_url"}, {"SETTING", "Token_Key"}, {"tarno_pc", "channel"},
    {"tarno_pc", "game_id"},  {"tarno_pc", "game_name"}, {"tarno_pc", "pf_game_id"}, {"tarno_pc", "package_id"},
    {"tarno_pc", "missing"},  {"nosection", "channel"},  {"", "channel"},
};

std::string Utf16File(const std::wstring& text, bool bigEndian = false) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (wchar_t c : text) {
    const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// Texts of every kind: plain ones the library reads itself, and the others,
// which Windows' reader answers.
const struct FileCase {
  const char* name;
  std::string bytes;
  bool plain;
} kFiles[] = {
    {"the usual file", "[setting]\r\napi_url=http://127.0.0.1:1\r\ntoken_key=Bench-Key-1\r\n[tarno_pc]\r\n"
                       "channel=tarno\r\ngame_id=1001\r\ngame_name=mirn\r\npf_game_id=2002\r\npackage_id=3003\r\n", true},
    {"LF only, blanks, letter case, comments",
     "; a comment\n# another = one\n  [Tarno_PC]  \n\tChannel \t=  tarno pc  \nGAME_ID=1001\n\n[setting]\n"
     "token_key =Key ; not a comment\n", true},
    {"keys before the first section", "channel=early\n[tarno_pc]\ngame_id=7\n", false},
    {"comments before the first section", "; hello\n[tarno_pc]\ngame_id=7\n", true},
    {"empty values and a last line without LF", "[tarno_pc]\nchannel=\ngame_id=  \npackage_id=9", true},
    {"a value of 255 characters", "[tarno_pc]\ngame_id=" + std::string(255, 'v') + "\n", true},
    {"a value of 300 characters", "[tarno_pc]\ngame_id=" + std::string(300, 'v') + "\n", false},
    {"quoted values", "[tarno_pc]\nchannel=\"tarno\"\ngame_id='1001'\ngame_name=\"open\n", false},
    {"a section twice", "[tarno_pc]\nchannel=a\n[setting]\ntoken_key=k\n[TARNO_PC]\ngame_id=2\n", false},
    {"a key twice", "[tarno_pc]\nchannel=a\nCHANNEL=b\n", false},
    {"blanks inside the brackets", "[ tarno_pc ]\nchannel=a\n", false},
    {"text after the bracket", "[tarno_pc] x\nchannel=a\n", false},
    {"a line without an equals sign", "[tarno_pc]\nchannel\ngame_id=1\n", false},
    {"a lone CR", "[tarno_pc]\rchannel=a\r", false},
    // Every encoding Windows reads is read here too, values outside ASCII and
    // comments in Chinese included.
    {"code page bytes", "[tarno_pc]\r\ngame_name=\xD3\xCE\xCF\xB7\r\nchannel=tarno\r\n", true},
    {"a UTF-8 byte order mark", "\xEF\xBB\xBF[tarno_pc]\r\nchannel=tarno\r\n", true},
    {"UTF-8 with its mark, Chinese", "\xEF\xBB\xBF; \xE6\xB8\xB8\xE6\x88\x8F\r\n[tarno_pc]\r\n"
                                     "game_name=\xE6\xB8\xB8\xE6\x88\x8F \xF0\x9F\x8E\xAE\r\n", true},
    {"UTF-16 with a byte order mark", Utf16File(L"[tarno_pc]\r\nchannel=x\r\n[setting]\r\ntoken_key=k\r\n"), true},
    {"UTF-16, Chinese", Utf16File(L"; \u6E38\u620F\r\n[tarno_pc]\r\ngame_name=\u6E38\u620F\r\nchannel=tarno\r\n"), true},
    {"UTF-16 big-endian", Utf16File(L"[tarno_pc]\r\nchannel=x\r\n", true), true},
    {"an ideographic blank at a value's end", "\xEF\xBB\xBF[tarno_pc]\r\nchannel=x\xE3\x80\x80\r\n", false},
    {"a section name outside ASCII", "\xEF\xBB\xBF[\xE6\xB8\xB8]\r\nchannel=x\r\n", false},
    {"a NUL byte", std::string("[tarno_pc]\nchannel=a\0b\n", 23), false},
    {"empty", "", true},
    // Plain, but past what the library reads itself: Windows' reader reads on.
    {"a key past the first MiB", "[tarno_pc]\r\n" + std::string(kConfigFileLimit, '\n') + "channel=far\r\n[setting]\r\n"
                                 "token_key=k\r\n", true},
};

std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

}  // namespace

TEST(PlainIni, TellsPlainTextsFromOthers) {
  for (const auto& file : kFiles) {
    EXPECT_EQ(PlainIni::Parse(ConfigFileText(file.bytes)).has_value(), file.plain) << file.name;
  }
  std::string many = "[s]\n";
  for (size_t i = 0; i < kPlainIniMaxLines; ++i) many.append("k").append(std::to_string(i)).append("=v\n");
  EXPECT_FALSE(PlainIni::Parse(many).has_value());  // past the line bound
}

TEST(PlainIni, FindsValuesByNameInAnyLetterCase) {
  const auto ini = PlainIni::Parse(kFiles[1].bytes);
  ASSERT_TRUE(ini);
  ASSERT_NE(ini->Find("tarno_pc", "channel"), nullptr);
  EXPECT_EQ(*ini->Find("TARNO_pc", "CHANNEL"), "tarno pc");
  EXPECT_EQ(*ini->Find("tarno_pc", "game_id"), "1001");
  EXPECT_EQ(*ini->Find("setting", "token_key"), "Key ; not a comment");
  EXPECT_EQ(ini->Find("tarno_pc", "token_key"), nullptr);
  EXPECT_EQ(ini->Find("setting", "# another"), nullptr);
  EXPECT_EQ(ini->Find("", "channel"), nullptr);
}

// Whatever the text, a value read through a scope is what Windows' reader
// gives, cut to either buffer the library uses.
TEST(ConfigReads, AnswerAsWindowsOwnReaderDoes) {
  for (const auto& file : kFiles) {
    TempFolder dir;
    const std::wstring path = dir.File(L"QOSdk_config.ini");
    WriteFileBytes(path, file.bytes);
    const ConfigReadScope scope;
    for (const Query& query : kQueries) {
      for (const DWORD capacity : {kIniValueBuffer, DWORD{4096}}) {
        std::vector<wchar_t> ours(capacity, L'#'), windows(capacity, L'#');
        const DWORD ourLength = ReadConfigValue(path, Wide(query.section).c_str(), Wide(query.key).c_str(),
                                                ours.data(), capacity);
        const DWORD windowsLength = GetPrivateProfileStringW(Wide(query.section).c_str(), Wide(query.key).c_str(), L"",
                                                             windows.data(), capacity, path.c_str());
        EXPECT_EQ(ourLength, windowsLength) << file.name << ": " << query.section << "/" << query.key;
        EXPECT_EQ(std::wstring(ours.data()), std::wstring(windows.data()))
            << file.name << ": " << query.section << "/" << query.key;
      }
    }
  }
}

// A text without a byte-order mark that is UTF-8 is read as UTF-8 (Windows'
// reader would take it in the ANSI code page); one that is not UTF-8 in the
// code page, as Windows does.
TEST(ConfigReads, UnmarkedTextIsUtf8WhenItIsUtf8) {
  TempFolder dir;
  const std::wstring path = dir.File(L"QOSdk_config.ini");
  const struct {
    std::string bytes;
    std::wstring value;
  } cases[] = {
      {"[tarno_pc]\r\ngame_name=\xE6\xB8\xB8\xE6\x88\x8F\r\n", L"\u6E38\u620F"},
      {"[tarno_pc]\r\ngame_name=caf\xE9\r\n", base::CodePageToWide(CP_ACP, "caf\xE9")},
  };
  for (const auto& c : cases) {
    WriteFileBytes(path, c.bytes);
    wchar_t buffer[kIniValueBuffer] = {};
    const DWORD length = ReadConfigValue(path, L"tarno_pc", L"game_name", buffer, kIniValueBuffer);
    EXPECT_EQ(std::wstring(buffer, length), c.value);
  }
}

// The channel word search sees the text whatever the file's encoding.
TEST(ConfigReads, TheWordSearchReadsEveryEncoding) {
  TempFolder dir;
  const std::wstring path = dir.File(L"QOSdk_config.ini");
  const std::wstring text = L"[tarno_pc]\r\ngame_name=\u6E38\u620F\r\n";
  const std::string utf8 = "[tarno_pc]\r\ngame_name=\xE6\xB8\xB8\xE6\x88\x8F\r\n";
  for (const std::string& bytes : {Utf16File(text), Utf16File(text, true), "\xEF\xBB\xBF" + utf8, utf8}) {
    WriteFileBytes(path, bytes);
    EXPECT_EQ(ReadConfigText(path), utf8);
    EXPECT_EQ(ChannelFromConfigText(ReadConfigText(path)), TarnoPcChannelID);
  }
}

// A file that is there but cannot be read says why; its values are empty.
TEST(ConfigReads, AFileThatCannotBeReadSaysWhy) {
  TempFolder dir;
  const std::wstring folder = dir.File(L"QOSdk_config.ini");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring locked = dir.File(L"locked.ini");
  WriteFileBytes(locked, "[setting]\r\ntoken_key=Tk-0123456x\r\n");
  const base::unique_hfile holder(
      CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder);
  // Plain text at a long path is read by the library itself; any other text
  // there would need Windows' reader, which takes no path that long.
  std::wstring deep = dir.path();
  while (deep.size() < MAX_PATH) {
    deep += std::wstring(60, L'd') + L"\\";
    ASSERT_TRUE(CreateDirectoryW(LongPathForm(deep).c_str(), nullptr));
  }
  WriteFileBytes(LongPathForm(deep + L"plain.ini"), "[setting]\r\ntoken_key=Tk-0123456x\r\n");
  WriteFileBytes(LongPathForm(deep + L"quoted.ini"), "[setting]\r\ntoken_key=\"Tk-0123456x\"\r\n");

  const struct {
    std::wstring path;
    ConfigFileStatus status;
    const char* problem;
  } cases[] = {
      {dir.File(L"none.ini"), ConfigFileStatus::kMissing, "not there"},
      {folder, ConfigFileStatus::kFolder, "a folder stands where the file should be"},
      {locked, ConfigFileStatus::kUnreadable, "cannot be read (error 32"},
      {deep + L"plain.ini", ConfigFileStatus::kReadable, ""},
      {deep + L"quoted.ini", ConfigFileStatus::kPathTooLong, "the path is too long"},
  };
  for (const auto& c : cases) {
    const ConfigFileState state = ConfigFileStateOf(c.path);
    EXPECT_EQ(state.status, c.status) << base::WideToUtf8(c.path);
    EXPECT_EQ(ConfigFileProblem(state).rfind(c.problem, 0), 0u) << ConfigFileProblem(state);
    EXPECT_EQ(ReadSettingFrom(c.path, L"token_key"), c.status == ConfigFileStatus::kReadable ? L"Tk-0123456x" : L"")
        << base::WideToUtf8(c.path);
  }
}

TEST(ConfigReads, MissingFileGivesEmptyValuesAndText) {
  TempFolder dir;
  const ConfigReadScope scope;
  wchar_t buffer[kIniValueBuffer] = L"#";
  EXPECT_EQ(ReadConfigValue(dir.File(L"none.ini"), L"setting", L"token_key", buffer, kIniValueBuffer), 0u);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(ReadConfigText(dir.File(L"none.ini")), "");
}

TEST(ConfigReads, TextEndsAtTheFirstCtrlZAndIsReadOncePerScope) {
  TempFolder dir;
  const std::wstring path = dir.File(L"QOSdk_config.ini");
  WriteFileBytes(path, std::string("[x]\r\nsteam_pc\x1A[feihuo_pc]\r\n"));
  const size_t before = ConfigReadsForTest();
  {
    const ConfigReadScope scope;
    EXPECT_EQ(ReadConfigText(path), "[x]\r\nsteam_pc");
    WriteFileBytes(path, "changed");
    EXPECT_EQ(ReadConfigText(dir.path() + L"\\.\\QOSdk_config.ini"), "[x]\r\nsteam_pc");  // the same file
  }
  EXPECT_EQ(ConfigReadsForTest() - before, 1u);
  EXPECT_EQ(ReadConfigText(path), "changed");  // outside a scope: read again
}

// The whole initialisation on the platform PC channel, found through the
// configuration file beside the program (also the current folder here), with
// its section and the token key from the same file: one read.
class QoInitConfigEncoding : public testing::TestWithParam<const char*> {};

// Whatever encoding the file is saved in (the first is what Notepad calls
// "Unicode"), the channel, its section and the key come from it, in one read.
INSTANTIATE_TEST_SUITE_P(ConfigReads, QoInitConfigEncoding,
                         testing::Values("UTF-16", "UTF-8 with its mark", "UTF-8"));

TEST_P(QoInitConfigEncoding, QoInitReadsTheConfigurationFileOnce) {
  const std::wstring config = ProgramFolder() + L"QOSdk_config.ini";
  ASSERT_FALSE(PathExists(config));
  const std::string text = kFiles[0].bytes;
  const std::string kind = GetParam();
  WriteFileBytes(config, kind == "UTF-16" ? Utf16File(std::wstring(text.begin(), text.end()))
                         : kind == "UTF-8" ? text
                                           : "\xEF\xBB\xBF" + text);
  ResetSessionForTest();
  ResetChannelsForTest();
  GetCommonParamsCache().clear();
  StartRecordingAnswers();
  size_t reads = 0;
  {
    PlatformStub platform;
    const size_t before = ConfigReadsForTest();
    QO_INIT(nullptr, L"--token=abc --source=desktop");
    reads = ConfigReadsForTest() - before;
  }
  DeleteFileW(config.c_str());
  const std::vector<GameAnswer> answers = RecordedAnswers();
  RegisterCallback(nullptr);
  const SdkSession session = Session();
  ResetSessionForTest();
  ResetChannelsForTest();
  GetCommonParamsCache().clear();

  EXPECT_EQ(reads, 1u);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].code, 0);
  EXPECT_EQ(session.sChannelID, TarnoPcChannelID);
  EXPECT_EQ(session.sGameId, "1001");
  EXPECT_EQ(session.sPackageId, "3003");
  CJsonPtr data(cJSON_Parse(answers[0].data.c_str()));
  const char* callbackKey = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(data.get(), "callback_key"));
  ASSERT_NE(callbackKey, nullptr) << answers[0].data;
  EXPECT_STRNE(callbackKey, "") << answers[0].data;  // made with the token key
}
