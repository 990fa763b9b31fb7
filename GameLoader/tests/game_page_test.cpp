/*
 * Tests how the command text becomes the game page address. ParseCmdJson copies string members of
 * a JSON object into CmdMembers and writes winid to a settings file. BuildGamePageUrl then appends
 * fileparam, token, source, tcext and tokenLogin in a fixed order. It always writes fileparam,
 * skips other empty values, and percent-encodes characters that could split the query. Further
 * tests pin the page origin, the reader's return values on texts it rejects, how installed is
 * parsed, when the settings file is touched, and a GBK round trip from BuildCmdText.
 */
#include "page/game_page.h"

#include <gtest/gtest.h>

#include "core/cmd_param.h"
#include "core/settings_file.h"
#include "page/cmd_members.h"
#include "page/page_address.h"
#include "test_folder.h"

namespace {

// A fixed base address; the tests only compare the built text and never open it.
const std::wstring kBase = L"http://127.0.0.1:9/client/index/mirn";

// The command text as it reaches the page: members read, then the address.
std::wstring PageUrlFor(const std::wstring& cmdJson, const std::wstring& fileParam = L"") {
  // A fresh folder per call keeps the winid each case writes apart from the next case.
  TempFolder folder;
  CmdMembers members;
  ParseCmdJson(cmdJson, folder.File(L"setting.xml"), members);
  // The order inside the braces is the struct's; the query order comes from the builder, not from
  // the order of members in the JSON.
  return BuildGamePageUrl(kBase, {fileParam, members.token, members.source, members.tcext, members.tokenLogin});
}

TEST(GamePage, AddressOfTheCommandText) {
  struct Case {
    const char* name;
    std::wstring cmdJson, fileParam, url;
  } cases[] = {
      {"token and source only", L"{\"source\":\"TC\",\"token\":\"T0k\"}\n", L"",
       kBase + L"?fileparam=&token=T0k&source=TC"},
      {"every value, in the fixed order", L"{\"tokenLogin\":\"0\",\"tcext\":\"x\",\"source\":\"TC\",\"token\":\"t\"}",
       L"bag=3&x=1", kBase + L"?fileparam=bag=3&x=1&token=t&source=TC&tcext=x&tokenLogin=0"},
      {"no arguments: the program path is no JSON", L"C:\\Games\\mirn_main.exe", L"", kBase + L"?fileparam="},
      {"an array reads nothing", L"[\"token\",1]", L"", kBase + L"?fileparam="},
      {"a bare word is no JSON", L"token", L"", kBase + L"?fileparam="},
      {"a member that is no string is ignored", L"{\"token\":5,\"source\":[\"TC\"]}", L"", kBase + L"?fileparam="},
      {"& and # cannot add or cut parameters", L"{\"token\":\"a&source=X#frag\",\"tcext\":\"p q\\tr\"}", L"",
       kBase + L"?fileparam=&token=a%26source=X%23frag&tcext=p%20q%09r"},
      {"% stays: values the platform encoded pass unchanged", L"{\"tcext\":\"a%26b%zz\"}", L"",
       kBase + L"?fileparam=&tcext=a%26b%zz"},
  };
  for (const Case& c : cases) EXPECT_EQ(PageUrlFor(c.cmdJson, c.fileParam), c.url) << c.name;
}

TEST(GamePage, BaseWithAQueryTakesTheFileParameterWithAnAmpersand) {
  // A base that already has "?" gets "&fileparam=". Empty token, tcext and tokenLogin are left
  // out.
  EXPECT_EQ(BuildGamePageUrl(L"http://127.0.0.1:9/p?a=1", {L"f", L"", L"TC", L"", L""}),
            L"http://127.0.0.1:9/p?a=1&fileparam=f&source=TC");
  // The path is the origin, then "/client/index/", then the game code.
  EXPECT_EQ(GamePageBase(L"https://x.example", L"mirn"), L"https://x.example/client/index/mirn");
}

// The tests run the launcher that ships: its pages are the platform's.
TEST(GamePage, TheOriginIsThePlatforms) {
  EXPECT_EQ(GamePageOrigin(), L"https://game.tarno.example");
  CmdMembers members;
  members.token = L"t";
  // Only the token is set, so source, tcext and tokenLogin are all dropped from the address.
  EXPECT_EQ(MakeGamePageUrl(members, L"f"), GamePageOrigin() + L"/client/index/mirn?fileparam=f&token=t");
}

TEST(EncodePageQueryValue, ControlCharactersAndNonAscii) {
  // The length is given explicitly so the text holds exactly these four units. Control characters
  // become %XX with upper-case hex digits.
  EXPECT_EQ(EncodePageQueryValue(std::wstring(L"a\x01\x7F" L"b", 4)), L"a%01%7Fb");
  // Non-ASCII characters and "+", "=" and "?" are left as they are.
  EXPECT_EQ(EncodePageQueryValue(L"中文+=?"), L"中文+=?");
}

// Each test gets its own temp folder, settings path and members.
class CmdJson : public testing::Test {
 protected:
  TempFolder folder_;
  std::wstring settings_ = folder_.File(L"setting.xml");
  CmdMembers members_;
};

TEST_F(CmdJson, EveryStringMemberIsTaken) {
  ASSERT_TRUE(ParseCmdJson(
      L"{\"cacheGamePath\":\"c\",\"gameMgrId\":\"77\",\"instGamePath\":\"i\",\"installed\":\"1\",\"source\":\"TC\","
      L"\"tcext\":\"e\",\"token\":\"t\",\"tokenLogin\":\"1\",\"typeMode\":\"2\",\"winid\":\"1234\"}\n",
      settings_, members_));
  EXPECT_EQ(members_.winId, L"1234");
  EXPECT_EQ(members_.source, L"TC");
  EXPECT_EQ(members_.tokenLogin, L"1");
  EXPECT_EQ(members_.token, L"t");
  EXPECT_EQ(members_.tcext, L"e");
  // installed is the one member converted to a number; the others stay text.
  EXPECT_EQ(members_.installed, 1);
  EXPECT_EQ(members_.gameMgrId, L"77");
  EXPECT_EQ(members_.typeMode, L"2");
  EXPECT_EQ(members_.instGamePath, L"i");
  EXPECT_EQ(members_.cacheGamePath, L"c");
  std::wstring stored;
  // winid is also written to the settings file, where ReadWindowId finds it.
  ASSERT_TRUE(ReadWindowId(settings_, stored));
  EXPECT_EQ(stored, L"1234");
}

TEST_F(CmdJson, InstalledIsReadAsADecimalNumber) {
  struct Case {
    const wchar_t* json;
    int installed;
  } cases[] = {
      {L"{\"installed\":1}", 0},  // a number, not a string: ignored
      {L"{\"installed\":\"01\"}", 1},
      {L"{\"installed\":\" -2x\"}", -2},
      {L"{\"installed\":\"x1\"}", 0},
      {L"{\"installed\":\"99999999999\"}", 2147483647},
  };
  for (const Case& c : cases) {
    CmdMembers members;
    EXPECT_TRUE(ParseCmdJson(c.json, settings_, members));
    EXPECT_EQ(members.installed, c.installed) << c.json;
  }
}

TEST_F(CmdJson, EmptyWinIdOverwritesTheStoredOne) {
  ASSERT_TRUE(SaveWindowId(settings_, L"1234"));
  ASSERT_TRUE(ParseCmdJson(L"{\"winid\":\"\",\"source\":\"TC\"}", settings_, members_));
  // An empty winid is still written and replaces 1234. ReadWindowId then succeeds but leaves its
  // output unchanged.
  std::wstring stored = L"untouched";
  ASSERT_TRUE(ReadWindowId(settings_, stored));
  EXPECT_EQ(stored, L"untouched");  // present without text
  EXPECT_EQ(ReadFileBytes(settings_).find("1234"), std::string::npos);
}

TEST_F(CmdJson, WinIdAbsentOrNoStringLeavesTheSettingsFileAlone) {
  // A winid that is no string is ignored, so the settings file is never created.
  ASSERT_TRUE(ParseCmdJson(L"{\"winid\":12,\"source\":\"TC\"}", settings_, members_));
  EXPECT_FALSE(PathExists(settings_));
}

TEST_F(CmdJson, ResultsOfTheReader) {
  struct Case {
    const wchar_t* text;
    bool result;
  } cases[] = {
      {L"", false},
      {L"C:\\Games\\mirn_main.exe", false},
      {L"token", false},
      {L"[1,2]", true},
      {L"5", true},
      {L"null\n", true},
  };
  for (const Case& c : cases) {
    CmdMembers members;
    EXPECT_EQ(ParseCmdJson(c.text, settings_, members), c.result) << c.text;
    EXPECT_TRUE(members.token.empty() && members.source.empty());
  }
  // The reader gives up on deep nesting by throwing: counted as read.
  CmdMembers members;
  EXPECT_TRUE(ParseCmdJson(std::wstring(5000, L'['), settings_, members));
}

TEST_F(CmdJson, GbkValueRoundTrips) {
  if (GetACP() != 936) GTEST_SKIP() << "needs the GBK code page";
  // The first entry stands in as the program path, so only the two switches reach the object.
  const std::wstring cmdJson =
      BuildCmdText({L"mirn_main.exe", L"--instGamePath=D:\\游戏\\米恩", L"--tcext=中文"}, SystemAnsiCodec());
  ASSERT_TRUE(ParseCmdJson(cmdJson, settings_, members_));
  EXPECT_EQ(members_.instGamePath, L"D:\\游戏\\米恩");
  EXPECT_EQ(members_.tcext, L"中文");
}

}  // namespace
