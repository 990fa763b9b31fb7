/*
 * Tests recognising the exit command. That is a JSON object whose "type" is the number 1 (1.0
 * counts too), with an optional integer "game_id" that otherwise reads as 0. The exact literal
 * texts type:1 and {type:1} are also accepted. Anything else is not an exit command: trailing
 * blanks, other case, a string "1", or an array wrapping the object. IsGameExit applies the same
 * check to wide text, and the exit notice record built by MakeGameExitNotify is pinned byte for
 * byte.
 */
#include "core/game_exit_command.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/exit_notice.h"

namespace {

// One row: the input text, whether it must count as an exit command, and the expected game id.
struct ExitCase {
  const char* text;
  bool isExit;
  int gameId;
};

class GameExitCommandTable : public testing::TestWithParam<ExitCase> {};

TEST_P(GameExitCommandTable, Recognises) {
  const GameExitCommand command = ParseGameExitCommand(GetParam().text);
  EXPECT_EQ(command.isExit, GetParam().isExit) << GetParam().text;
  EXPECT_EQ(command.gameId, GetParam().gameId) << GetParam().text;
}

// A game_id given as a string or as 7.5 yields 0 while the command still counts as exit; extra
// members and a trailing newline do not matter.
INSTANTIATE_TEST_SUITE_P(
    Texts, GameExitCommandTable,
    testing::Values(ExitCase{"{\"type\":1}", true, 0}, ExitCase{"{\"type\":1,\"game_id\":7}", true, 7},
                    ExitCase{"{\"type\":1,\"game_id\":\"7\"}", true, 0}, ExitCase{"{\"type\":1.0}", true, 0},
                    ExitCase{"{\"type\":1,\"game_id\":7.5}", true, 0},
                    ExitCase{"{\"type\":1,\"other\":[1,2]}\n", true, 0}, ExitCase{"type:1", true, 0},
                    ExitCase{"{type:1}", true, 0},
                    // not exit commands
                    ExitCase{"type:1 ", false, 0}, ExitCase{"{type:1} ", false, 0}, ExitCase{"TYPE:1", false, 0},
                    ExitCase{"{\"type\":\"1\"}", false, 0}, ExitCase{"{\"type\":2}", false, 0},
                    ExitCase{"{\"Type\":1}", false, 0}, ExitCase{"5", false, 0}, ExitCase{"[1]", false, 0},
                    ExitCase{"[{\"type\":1}]", false, 0}, ExitCase{"null\n", false, 0},
                    ExitCase{"{\"source\":\"TC\",\"winid\":\"1\"}\n", false, 0},
                    ExitCase{"C:\\Games\\mirn_main.exe", false, 0}, ExitCase{"", false, 0}));

// The two literal forms are matched without the JSON reader, so parsed stays false. "5" is valid
// JSON that is no exit command, so parsed and isExit are independent.
TEST(GameExitCommand, LiteralFormsAreMarkedAsUnparsed) {
  const GameExitCommand command = ParseGameExitCommand("{type:1}");
  EXPECT_FALSE(command.parsed);
  EXPECT_TRUE(command.literal);
  EXPECT_TRUE(ParseGameExitCommand("5").parsed);
}

TEST(IsGameExit, TextsTheReaderRefusesAreNotExitCommands) {
  EXPECT_EQ(IsGameExit(std::wstring(5000, L'[')), kNotGameExit);  // the reader throws on such depth
  EXPECT_EQ(IsGameExit(L"[1]"), kNotGameExit);
  EXPECT_EQ(IsGameExit(L"{\"type\":2}"), kNotGameExit);
}

TEST(GameNotifyData, ExitRecordBytes) {
  // The record must span at least the 528 bytes copied. The game id is at offset 0, the text
  // starts at 4 (leaving 260 UTF-16 units up to 524), and the flag is at 524.
  const GameNotifyData record = MakeGameExitNotify(7);
  unsigned char bytes[528];
  std::memcpy(bytes, &record, sizeof bytes);
  // Zero-filled, so every byte of the record outside the three set fields, padding included, must
  // be zero as well.
  unsigned char expected[528] = {};
  expected[0] = 7;       // gameId, little-endian
  expected[4] = '1';     // text "1" in UTF-16, the rest zero
  expected[524] = 1;     // flag
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
}

}  // namespace
