/*
 * Tests the check of a "&"-separated key=value launch text for the zhengu_pc channel.
 * CheckZhenguFields returns an acceptance flag, the error box text and the log lines without
 * showing anything. checkFields runs the same check, shows the box and writes the lines to the
 * real log, where LogCapture and MessageBoxWatcher catch them. The check order is fixed: parse,
 * channel value, the six required fields in order, then game_name's ideographs; the first failure
 * ends the log.
 */
#include "channels/zhengu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "log_capture.h"
#include "message_box_watcher.h"
#include "channels/zhengu_fields.h"

namespace {

// Every required field is present and non-empty here. Later duplicates win, so appending
// "&game_name=..." replaces "abc".
const std::string kComplete =
    "channel=zhengu_pc&game_id=1&package_id=2&tf_planid=3&tpl_id=4&game_name=abc&pf_game_id=5";

// Returns the last n lines, or all of them when fewer exist; the min keeps the start iterator from
// going before begin().
std::vector<std::string> Tail(const std::vector<std::string>& lines, size_t n) {
  return std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end());
}

}  // namespace

// Traced: "x" and the empty item between "&&" have no "=" and only warn. Twelve items give 8
// distinct keys. The repeated game_id keeps its first place in the list but takes the later value,
// 9.
TEST(CheckZhenguFields, AcceptsACompleteTextWithItsLogLines) {
  const ZhenguFieldCheck check = CheckZhenguFields("x&channel=zhengu_pc&game_id=1&package_id=2&tf_planid=3&tpl_id=4"
                                                   "&game_name=abc&pf_game_id=5&game_id=9&&extra=");
  EXPECT_TRUE(check.accepted);
  EXPECT_EQ(check.errorBox, "");
  const std::vector<std::string> expected = {
      "[checkFields] 原始输入: x&channel=zhengu_pc&game_id=1&package_id=2&tf_planid=3&tpl_id=4&game_name=abc"
      "&pf_game_id=5&game_id=9&&extra=",
      "[checkFields] 警告: 无法解析项: x",
      "[checkFields] 解析参数: channel = zhengu_pc",
      "[checkFields] 解析参数: game_id = 1",
      "[checkFields] 解析参数: package_id = 2",
      "[checkFields] 解析参数: tf_planid = 3",
      "[checkFields] 解析参数: tpl_id = 4",
      "[checkFields] 解析参数: game_name = abc",
      "[checkFields] 解析参数: pf_game_id = 5",
      "[checkFields] 解析参数: game_id = 9",
      "[checkFields] 警告: 无法解析项: ",
      "[checkFields] 解析参数: extra = ",
      "[checkFields] 已解析参数数量: 8",
      "[checkFields] 参数列表: channel -> zhengu_pc",
      "[checkFields] 参数列表: game_id -> 9",
      "[checkFields] 参数列表: package_id -> 2",
      "[checkFields] 参数列表: tf_planid -> 3",
      "[checkFields] 参数列表: tpl_id -> 4",
      "[checkFields] 参数列表: game_name -> abc",
      "[checkFields] 参数列表: pf_game_id -> 5",
      "[checkFields] 参数列表: extra -> ",
      "[checkFields] 正在检查 channel 字段...",
      "[checkFields] 开始检查必需字段...",
      "[checkFields] 检查字段: game_id",
      "[checkFields] 检查字段: package_id",
      "[checkFields] 检查字段: tf_planid",
      "[checkFields] 检查字段: tpl_id",
      "[checkFields] 检查字段: game_name",
      "[checkFields] 检查字段: pf_game_id",
      "[checkFields] 检查 game_name 中文字符...",
      "[checkFields] 所有检查通过",
  };
  EXPECT_EQ(check.logLines, expected);
}

// Cases are in check order: the channel comes first and is compared case-sensitively. A text with
// only the channel fails on game_id, the first required field. A present but empty field (tpl_id=)
// is refused like a missing one, with its own log line.
TEST(CheckZhenguFields, RefusesWithTheFirstFailingField) {
  struct Case {
    std::string text;
    std::string box;
    std::vector<std::string> lastLines;
  } cases[] = {
      {"game_id=1", "Field 'channel' 为空或者不为 'zhengu_pc'.",
       {"[checkFields] 正在检查 channel 字段...", "[checkFields] 错误: channel 字段不存在"}},
      {"channel=zhengu_pc2&game_id=1", "Field 'channel' 为空或者不为 'zhengu_pc'.",
       {"[checkFields] 正在检查 channel 字段...", "[checkFields] 错误: channel 值不符合要求，当前值: zhengu_pc2"}},
      {"channel=ZHENGU_PC", "Field 'channel' 为空或者不为 'zhengu_pc'.",
       {"[checkFields] 错误: channel 值不符合要求，当前值: ZHENGU_PC"}},
      {"channel=zhengu_pc&game_id=1&package_id=2&tpl_id=4&game_name=abc&pf_game_id=5",
       "Field 'tf_planid' 不存在或者为空值.",
       {"[checkFields] 检查字段: tf_planid", "[checkFields] 错误: 字段 tf_planid 不存在"}},
      {"channel=zhengu_pc&game_id=1&package_id=2&tf_planid=3&tpl_id=&game_name=abc&pf_game_id=5",
       "Field 'tpl_id' 不存在或者为空值.",
       {"[checkFields] 检查字段: tpl_id", "[checkFields] 错误: 字段 tpl_id 值为空"}},
      {"channel=zhengu_pc", "Field 'game_id' 不存在或者为空值.", {"[checkFields] 错误: 字段 game_id 不存在"}},
      {kComplete + "&game_name=my\xE6\xB8\xB8x", "Field 'game_name' 包含中文字符.",
       {"[checkFields] 检查 game_name 中文字符...", "[checkFields] 错误: game_name 包含中文 - 值: my\xE6\xB8\xB8x"}},
  };
  for (const auto& c : cases) {
    const ZhenguFieldCheck check = CheckZhenguFields(c.text);
    EXPECT_FALSE(check.accepted) << c.text;
    EXPECT_EQ(check.errorBox, c.box) << c.text;
    // Comparing only the tail keeps each case independent of how many parameter lines come before
    // the error.
    EXPECT_EQ(Tail(check.logLines, c.lastLines.size()), c.lastLines) << c.text;
  }
}

// Values are checked both through the helper and through the full check. Truncated or non-UTF-8
// bytes never count as an ideograph.
TEST(CheckZhenguFields, GameNameIdeographRange) {
  // Only U+4E00..U+9FA5 count: kana, Hangul, full-width letters and the
  // ideographs just outside the range pass.
  struct Case {
    std::string value;
    bool chinese;
  } cases[] = {
      {"\xE4\xB8\x80", true},            // U+4E00
      {"\xE9\xBE\xA5", true},            // U+9FA5
      {"\xE4\xB7\xBF", false},           // U+4DFF
      {"\xE9\xBE\xA6", false},           // U+9FA6
      {"\xE3\x81\x82", false},           // U+3042 hiragana
      {"\xEF\xBC\xA1", false},           // U+FF21 full-width A
      {"\xE6\xB8", false},               // a cut sequence
      {"\xD3\xCE", false},               // GBK bytes of 游
      {"Game \xE6\xB8\xB8 1", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasChineseIdeograph(c.value), c.chinese) << c.value;
    // A value with an ideograph must make the whole check refuse; one without must let the
    // otherwise complete text pass.
    EXPECT_EQ(CheckZhenguFields(kComplete + "&game_name=" + c.value).accepted, !c.chinese) << c.value;
  }
}

// Only the exact keys "token" and "sign" are hidden. "tokenx" shows its value, so the match is on
// the whole key, not a prefix.
TEST(CheckZhenguFields, HidesSecretValuesInItsParameterLines) {
  // The key and value stand apart in these lines, where the log's general
  // masking does not see a pair.
  const ZhenguFieldCheck check = CheckZhenguFields(kComplete + "&token=T0KEN&sign=S1GN&tokenx=visible");
  auto has = [&](const std::string& line) {
    return std::find(check.logLines.begin(), check.logLines.end(), line) != check.logLines.end();
  };
  EXPECT_TRUE(has("[checkFields] 解析参数: token = ***"));
  EXPECT_TRUE(has("[checkFields] 参数列表: token -> ***"));
  EXPECT_TRUE(has("[checkFields] 参数列表: sign -> ***"));
  EXPECT_TRUE(has("[checkFields] 参数列表: tokenx -> visible"));
  for (const std::string& line : check.logLines) {
    // rfind with position 0 is a prefix test.
    if (line.rfind("[checkFields] 原始输入: ", 0) == 0) continue;  // masked by the log itself
    EXPECT_EQ(line.find("T0KEN"), std::string::npos) << line;
    EXPECT_EQ(line.find("S1GN"), std::string::npos) << line;
  }
}

// The raw-input line reaches the real log with "token" masked, and the failure is the first
// missing required field, tf_planid.
TEST(checkFields, RefusalShowsTheErrorBoxAndLogs) {
  LogCapture log;
  MessageBoxWatcher watcher;
  EXPECT_FALSE(checkFields("channel=zhengu_pc&game_id=1&package_id=2&tpl_id=4&game_name=abc&pf_game_id=5&token=t0k"));
  // Finish returns an empty optional when no box was shown.
  const auto box = watcher.Finish();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->caption, L"错误");
  EXPECT_EQ(box->text, L"Field 'tf_planid' 不存在或者为空值.");

  const std::vector<std::string> lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "[checkFields] 原始输入: channel=zhengu_pc&game_id=1&package_id=2&tpl_id=4&game_name=abc&pf_game_id=5"
            "&token=***");
  EXPECT_EQ(lines.back(), "[checkFields] 错误: 字段 tf_planid 不存在");
  for (const std::string& line : lines) EXPECT_EQ(line.find("t0k"), std::string::npos) << line;
}

TEST(checkFields, ChineseGameNameShowsItsBox) {
  MessageBoxWatcher watcher;
  EXPECT_FALSE(checkFields(kComplete + "&game_name=\xE6\xB8\xB8"));
  const auto box = watcher.Finish();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, L"Field 'game_name' 包含中文字符.");
}

// On acceptance no box appears and the log ends with the all-passed line.
TEST(checkFields, AcceptanceShowsNoBox) {
  LogCapture log;
  MessageBoxWatcher watcher;
  EXPECT_TRUE(checkFields(kComplete));
  EXPECT_FALSE(watcher.Finish().has_value());
  EXPECT_EQ(log.Lines().back(), "[checkFields] 所有检查通过");
}
