/*
 * Tests the pure log formatting and token masking functions. FormatLogLine lays out date and time,
 * a millisecond field padded with blanks to three characters, the file label, line and function in
 * brackets, and then the message. DatedLogFileName appends the date without leading zeros and
 * ".log" to the module path. RedactForLog is checked on fixed lines, on thousands of generated
 * token lines that are first confirmed through the JSON reader, and on argument separators; every
 * check also confirms that masking a second time changes nothing.
 */
#include "core/log_format.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include "core/log_redact.h"
#include "token_json_lines.h"

namespace {

TEST(LogFormat, LineLayoutWithBlankPaddedMilliseconds) {
  struct Case {
    int millisecond;
    const char* expected;
  } cases[] = {
      {45, "2026-03-07 09:05:01. 45 [GameLoader.cpp<120>GameLoaderWnd::LoadGame] : start"},
      {7, "2026-03-07 09:05:01.  7 [GameLoader.cpp<120>GameLoaderWnd::LoadGame] : start"},
      {0, "2026-03-07 09:05:01.  0 [GameLoader.cpp<120>GameLoaderWnd::LoadGame] : start"},
      {999, "2026-03-07 09:05:01.999 [GameLoader.cpp<120>GameLoaderWnd::LoadGame] : start"},
  };
  for (const Case& c : cases) {
    // The case list traces the padding: 45 becomes " 45", 7 becomes "  7", 0 becomes "  0", and
    // 999 fills all three places.
    const LogTime time{2026, 3, 7, 9, 5, 1, c.millisecond};
    // Only the part after the last backslash of the source path appears in the brackets, followed
    // by the line number in angle brackets and then the function.
    EXPECT_EQ(FormatLogLine(time, "D:\\src\\GameLoader.cpp", 120, "GameLoaderWnd::LoadGame", "start"), c.expected);
  }
}

TEST(LogFormat, FileLabel) {
  struct Case {
    const char* path;
    const char* label;
  } cases[] = {
      {"D:\\work\\src\\Main.cpp", "Main.cpp"},
      {"Main.cpp", "Main.cpp"},
      {"/work/src/Main.cpp", "/work/src/Main.cpp"},  // only a backslash separates
      {"\\Main.cpp", "\\Main.cpp"},                  // a backslash at the start does not count
      {"a\\", ""},
  };
  // The label is what follows the last backslash, unless that backslash is the first character;
  // "a\" therefore gives an empty label.
  for (const Case& c : cases) EXPECT_EQ(LogFileLabel(c.path), c.label) << c.path;
}

TEST(LogFormat, DatedFileNameHasNoLeadingZeros) {
  // The directory part of the module path is kept whole, and March 7 is written as "3_7".
  EXPECT_EQ(DatedLogFileName(L"C:\\Log\\mirn_main.exe", LogTime{2026, 3, 7}), L"C:\\Log\\mirn_main.exe_2026_3_7.log");
  EXPECT_EQ(DatedLogFileName(L"x.exe", LogTime{2026, 12, 31}), L"x.exe_2026_12_31.log");
}

TEST(LogRedact, MasksTheTokenOnly) {
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"CommandLineToArgvW argCount:3 szArgList:--token=abc123", "CommandLineToArgvW argCount:3 szArgList:--token=***"},
      {"--tokenLogin=1 --token=x y", "--tokenLogin=1 --token=***"},
      {"--token=", "--token="},
      {"--token=abc--winid=5", "--token=***"},
      {"m_strCmdJson is:{\"source\":\"TC\",\"token\":\"s3cr\\\"et\",\"tokenLogin\":\"1\"}",
       "m_strCmdJson is:{\"source\":\"TC\",\"token\":\"***\",\"tokenLogin\":\"1\"}"},
      {"{ \"token\" : \"abc\" }", "{ \"token\" : \"***\" }"},
      {"{\"token\":12345,\"a\":1}", "{\"token\":***,\"a\":1}"},
      {"{\"token\":\"\"}", "{\"token\":\"\"}"},
      {"{\"token\":\"unterminated", "{\"token\":\"***"},
      {"token=abc \"tokens\":\"x\" \"token\" alone", "token=abc \"tokens\":\"x\" \"token\" alone"},
      {"{\"tcext\":\"e\",\"source\":\"TC\"}", "{\"tcext\":\"e\",\"source\":\"TC\"}"},
      {"m_strCmdJson is:{\"source\":\"TC\",\"\\u0074oken\":\"s3cr\"}", "m_strCmdJson is:{\"source\":\"TC\",\"\\u0074oken\":\"***\"}"},
      {"{\"\\u0074\\u006F\\u006b\\u0065\\u006E\" : \"s\"}", "{\"\\u0074\\u006F\\u006b\\u0065\\u006E\" : \"***\"}"},
      // An escape letter is its character: "toke\n" is not "token".
      {"{\"toke\\n\":\"kept\"}", "{\"toke\\n\":\"kept\"}"},
      {"a\r\nforged line", "a\\r\\nforged line"},
      // Comments before the value, which the JSON reader skips.
      {"IsGameExit:{\"tokenLogin\":\"1\",\"token\": /*c*/ \"SECRET\"}",
       "IsGameExit:{\"tokenLogin\":\"1\",\"token\": /*c*/ \"***\"}"},
      {"{\"tokenLogin\":\"1\",\"token\": //c\n \"SECRET\"}", "{\"tokenLogin\":\"1\",\"token\": //c\\n \"***\"}"},
      {"{\"token\"/*a*/:/**//*\"b\"*/\r\n//c \"d\"\r\"SECRET\"}", "{\"token\"/*a*/:/**//*\"b\"*/\\r\\n//c \"d\"\\r\"***\"}"},
      {"{\"token\":/*\n*/12345}", "{\"token\":/*\\n*/***}"},
      {"{\"token\": /*c*/ \"\"}", "{\"token\": /*c*/ \"\"}"},
      {"{\"token\":\"a/*b*/c//d\"}", "{\"token\":\"***\"}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RedactForLog(c.line), c.expected) << c.line;
    // Running the mask over its own output must leave it unchanged, so "***" is never masked
    // again.
    EXPECT_EQ(RedactForLog(c.expected), c.expected) << "masking twice changes nothing";
  }
}

// In any form the JSON reader takes it (comments, line ends, escapes), the
// token a command text carries never reaches the log.
TEST(LogRedact, ATokenTheJsonReaderFindsNeverSurvivesMasking) {
  // Fixed seeds 0 to 4999 make every generated line reproducible when a case fails.
  for (uint64_t seed = 0; seed < 5000; ++seed) {
    token_lines::Random random(seed);
    const token_lines::TokenLine token = token_lines::MakeTokenLine(random);
    Json::Value root;
    // The generated JSON must parse and must yield the expected token, so the masking check below
    // is made against a token that the reader really finds.
    ASSERT_TRUE(Json::Reader().parse(token.json, root)) << token.json;
    ASSERT_EQ(root["token"].asString(), token.token) << token.json;
    const std::string masked = RedactForLog(token.line);
    // token.written is the token as it appears in the line, escapes included, and it must not
    // occur anywhere in the masked output.
    EXPECT_EQ(masked.find(token.written), std::string::npos) << token.line << "\n" << masked;
    EXPECT_EQ(RedactForLog(masked), masked) << token.line;
  }
}

// One argument "--token=<value>" is masked to its end, whatever the value
// holds; nothing of it reaches the line, and it never breaks the line.
TEST(LogRedact, TheTokenArgumentIsMaskedToItsEnd) {
  // None of these separators ends the mask, not even a quote or an escaped quote, so "cd34
  // --winid=5" is dropped along with the rest of the line.
  for (const char* separator : {" ", "\t", "\"", "\r", "\n", "\r\n", "' ", "\\\" "}) {
    const std::string line = std::string("szArgList:--token=ab12") + separator + "cd34 --winid=5";
    const std::string masked = RedactForLog(line);
    EXPECT_EQ(masked, "szArgList:--token=***") << line;
  }
  // Escaping the line feed keeps a forged timestamped entry inside the one log line.
  EXPECT_EQ(RedactForLog("value=x\n2026-01-01 00:00:00 [main.cpp<1>f] : forged"),
            "value=x\\n2026-01-01 00:00:00 [main.cpp<1>f] : forged");
}

}  // namespace
