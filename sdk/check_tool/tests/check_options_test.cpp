/*
 * Table-driven test of ParseCheckOptions. Each row gives the arguments and the folder, time-out,
 * help flag, error and launch text it should yield. For a row expecting an error, only the error
 * is checked.
 */
#include "check_options.h"

#include <gtest/gtest.h>

TEST(CheckOptions, CommandLines) {
  const struct {
    std::vector<std::wstring> args;
    std::wstring folder;
    long timeout;
    bool help;
    bool error;
    const wchar_t* launchText = nullptr;  // nullptr: none given
  } cases[] = {
      {{}, L"", 0, false, false},
      {{L"C:\\Games\\mirn"}, L"C:\\Games\\mirn", 0, false, false},
      {{L"--timeout", L"2", L"game"}, L"game", 2, false, false},
      {{L"game", L"--timeout", L"600"}, L"game", 600, false, false},
      {{L"--help"}, L"", 0, true, false},
      {{L"/?"}, L"", 0, true, false},
      {{L"--timeout"}, L"", 0, false, true},
      {{L"--timeout", L"0"}, L"", 0, false, true},
      {{L"--timeout", L"601"}, L"", 0, false, true},
      {{L"--timeout", L"2s"}, L"", 0, false, true},
      {{L"--timeout", L"-1"}, L"", 0, false, true},
      {{L"a", L"b"}, L"a", 0, false, true},
      {{L"--verbose"}, L"", 0, false, true},
      {{L"game", L"--launch-text", L"--token=t --source=TC"}, L"game", 0, false, false, L"--token=t --source=TC"},
      {{L"--launch-text", L""}, L"", 0, false, false, L""},
      {{L"--launch-text"}, L"", 0, false, true},
  };
  for (const auto& c : cases) {
    const CheckOptions options = ParseCheckOptions(c.args);
    const std::wstring shown = c.args.empty() ? L"(none)" : c.args[0];
    // The first argument is printed on a failure to tell the rows apart. The other fields are
    // compared only when no error is expected, since an error row gives no values for them.
    EXPECT_EQ(!options.error.empty(), c.error) << testing::PrintToString(shown);
    if (c.error) continue;
    EXPECT_EQ(options.folder, c.folder);
    EXPECT_EQ(options.timeoutSeconds, c.timeout);
    EXPECT_EQ(options.help, c.help);
    // An empty launch text ("--launch-text" followed by "") still counts as given; only a null
    // entry in the row means none.
    EXPECT_EQ(options.hasLaunchText, c.launchText != nullptr);
    if (c.launchText) EXPECT_EQ(options.launchText, c.launchText);
  }
}
