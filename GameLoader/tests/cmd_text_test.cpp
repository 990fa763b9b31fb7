/*
 * Tests turning the process's argument list into the command text the launcher passes on. With
 * only the program path, the text is that path. A few lone entries pass unchanged: an exit object,
 * or a lone --source switch. Otherwise each known --name= switch found anywhere in any entry, the
 * program path included, becomes a string member of a JSON object. That object is written with
 * sorted keys and a trailing newline. A table covers these cases, and separate tests check an exit
 * object split by the shell's own parser, a GBK round trip read back through jsoncpp, and
 * AddCmdParamToJson, which extracts one switch.
 */
#include "core/cmd_text.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "base/text_convert.h"
#include "base/unique_any.h"
#include "core/cmd_param.h"

namespace {

// A program path holding no switch text, so it adds nothing to the object and only shows up when
// it is the sole entry.
const std::wstring kExe = L"C:\\Games\\mirn\\mirn_main.exe";

// One table row: name becomes the gtest parameter name, so it may hold only letters, digits and
// underscores.
struct CmdCase {
  const char* name;
  std::vector<std::wstring> entries;
  std::wstring expected;
};

class CmdTextTable : public testing::TestWithParam<CmdCase> {};

TEST_P(CmdTextTable, BuildsTheCommandText) {
  // The whole list goes in, program path first, exactly as the shell split it.
  EXPECT_EQ(BuildCmdText(GetParam().entries, SystemAnsiCodec()), GetParam().expected);
}

// Worked cases: "--token=abc--winid=5" yields winid 5 and no token member at all. "x--source=A"
// then "--source=B" keeps B, because later entries overwrite. Entries with no switch give
// "null\n", the writer's form of an empty value. "--tokenLogin=1" is not taken as a token. A value
// runs to the end of its entry, with blanks and "=" included.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CmdTextTable,
    testing::Values(
        CmdCase{"no_argument_gives_the_program_path", {kExe}, kExe},
        CmdCase{"one_switch_alone_stays_as_it_is", {kExe, L"--source=TC"}, L"--source=TC"},
        CmdCase{"installed_alone_becomes_an_object", {kExe, L"--installed=1"}, L"{\"installed\":\"1\"}\n"},
        CmdCase{"installed_in_the_program_path", {L"C:\\x--installed=7\\mirn_main.exe"},
                L"{\"installed\":\"7\\\\mirn_main.exe\"}\n"},
        CmdCase{"exit_command_passes_unchanged", {kExe, L"{\"type\":1}"}, L"{\"type\":1}"},
        CmdCase{"switches_sorted_by_key",
                {kExe, L"--source=TC", L"--winid=1234", L"--tokenLogin=0"},
                L"{\"source\":\"TC\",\"tokenLogin\":\"0\",\"winid\":\"1234\"}\n"},
        CmdCase{"winid_found_inside_a_token_entry", {kExe, L"--token=abc--winid=5", L"--source=TC"},
                L"{\"source\":\"TC\",\"winid\":\"5\"}\n"},
        CmdCase{"later_entry_replaces_earlier", {kExe, L"x--source=A", L"--source=B"}, L"{\"source\":\"B\"}\n"},
        CmdCase{"no_switch_at_all", {kExe, L"alpha", L"beta"}, L"null\n"},
        CmdCase{"token_login_never_read_as_token", {kExe, L"--tokenLogin=1", L"--token=secret"},
                L"{\"token\":\"secret\",\"tokenLogin\":\"1\"}\n"},
        CmdCase{"empty_value_gives_empty_string", {kExe, L"--source=", L"--winid=12"},
                L"{\"source\":\"\",\"winid\":\"12\"}\n"},
        CmdCase{"value_runs_to_the_end_with_blanks_and_equals", {kExe, L"--tcext=a=b c", L"--typeMode=1"},
                L"{\"tcext\":\"a=b c\",\"typeMode\":\"1\"}\n"},
        CmdCase{"quotes_and_backslashes_escaped", {kExe, L"--cacheGamePath=C:\\a\"b", L"--installed=1"},
                L"{\"cacheGamePath\":\"C:\\\\a\\\"b\",\"installed\":\"1\"}\n"},
        CmdCase{"every_switch",
                {kExe, L"--winid=1", L"--source=2", L"--tokenLogin=3", L"--token=4", L"--tcext=5", L"--installed=6",
                 L"--gameMgrId=7", L"--typeMode=8", L"--instGamePath=9", L"--cacheGamePath=10"},
                L"{\"cacheGamePath\":\"10\",\"gameMgrId\":\"7\",\"instGamePath\":\"9\",\"installed\":\"6\","
                L"\"source\":\"2\",\"tcext\":\"5\",\"token\":\"4\",\"tokenLogin\":\"3\",\"typeMode\":\"8\","
                L"\"winid\":\"1\"}\n"}),
    [](const testing::TestParamInfo<CmdCase>& info) { return std::string(info.param.name); });

// The shell's parser removes the backslash before each quotation mark, so the entry arrives as
// {"type":1} and passes through without a newline added.
TEST(CmdText, ChannelLibraryEscapedExitCommandArrivesAsPlainJson) {
  // The channel library writes the object with a backslash before each quotation mark.
  int count = 0;
  // CommandLineToArgvW returns a single LocalAlloc block; the wrapper frees it when the test ends.
  const base::unique_hlocal_ptr<LPWSTR> list(
      CommandLineToArgvW(L"\"C:\\Games\\mirn_main.exe\" {\\\"type\\\":1}", &count));
  // A null result means the shell could not split the line.
  ASSERT_TRUE(list);
  // The strings are copied out of the block, so the entries do not depend on it.
  const std::vector<std::wstring> entries(list.get(), list.get() + count);
  EXPECT_EQ(BuildCmdText(entries, SystemAnsiCodec()), L"{\"type\":1}");
}

TEST(CmdText, GbkValueRoundTripsThroughTheCommandText) {
  // The Chinese characters fit only the GBK ANSI code page; on any other page the round trip
  // cannot hold, so the test is skipped.
  if (GetACP() != 936) GTEST_SKIP() << "needs the GBK code page";
  const std::wstring path = L"D:\\游戏\\米恩";
  const std::wstring text = BuildCmdText({kExe, L"--instGamePath=" + path, L"--source=TC"}, SystemAnsiCodec());
  EXPECT_EQ(text, L"{\"instGamePath\":\"D:\\\\游戏\\\\米恩\",\"source\":\"TC\"}\n");

  // Read back the way the launcher's readers do: ANSI text through jsoncpp.
  Json::Value root;
  // jsoncpp reads narrow text, so the wide command text is first converted to ANSI bytes.
  ASSERT_TRUE(Json::Reader().parse(base::WideToCodePage(CP_ACP, text.c_str()), root));
  // asCString gives back the ANSI bytes of the value; converting them to wide must reproduce the
  // original path exactly.
  EXPECT_EQ(base::CodePageToWide(CP_ACP, root["instGamePath"].asCString()), path);
}

TEST(CmdText, AddCmdParamToJsonTakesTheFirstOccurrence) {
  Json::Value json;
  // Only the first "--winid=" is matched, and its value runs to the end of the text, so the second
  // occurrence stays inside the value.
  EXPECT_TRUE(AddCmdParamToJson(json, L"a--winid=1--winid=2", "winid", L"--winid=", SystemAnsiCodec()));
  EXPECT_EQ(json["winid"].asString(), "1--winid=2");
  // The match is case-sensitive: "--WINID=" is not found, the call returns false, and the member
  // set above is left as it was.
  EXPECT_FALSE(AddCmdParamToJson(json, L"--WINID=3", "winid", L"--winid=", SystemAnsiCodec()));
  EXPECT_EQ(json["winid"].asString(), "1--winid=2");
}

}  // namespace
