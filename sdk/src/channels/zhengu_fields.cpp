/*
 * Checks the zhengu_pc launch text without side effects, collecting the log lines and a refusal's
 * box text in a ZhenguFieldCheck. The text is split on '&' into key=value pairs. Then channel, the
 * required fields and the characters of game_name are tested in that order, and the first failure
 * returns at once.
 */
#include "channels/zhengu_fields.h"

#include <string_view>

#include "session/log_mask.h"
#include "text/string_hash_map.h"
#include "text/text_pieces.h"

namespace {

constexpr std::string_view kRequiredFields[] = {"game_id", "package_id", "tf_planid",
                                                "tpl_id",  "game_name",  "pf_game_id"};
constexpr char kChannelBox[] = "Field 'channel' 为空或者不为 'zhengu_pc'.";

// These lines put the key and value apart (" = ", " -> "), a shape the log's
// own masking does not read as a pair, so secret values are hidden here.
std::string LoggedValue(const std::string& key, const std::string& value) {
  // MaskSecrets is asked about a probe "key=x"; if masking changes the probe, the key counts as
  // secret and its value is logged as ***. Empty values are shown as they are.
  const std::string probe = key + "=x";
  if (value.empty() || MaskSecrets(probe) == probe) return value;
  return "***";
}

}  // namespace

bool HasChineseIdeograph(const std::string& utf8) {
  // Scans every three-byte window; i + 2 < size keeps the reads in bounds, so a text shorter than
  // three bytes never matches.
  for (size_t i = 0; i + 2 < utf8.size(); ++i) {
    const unsigned char b0 = static_cast<unsigned char>(utf8[i]);
    const unsigned char b1 = static_cast<unsigned char>(utf8[i + 1]);
    const unsigned char b2 = static_cast<unsigned char>(utf8[i + 2]);
    // Only a three-byte UTF-8 lead byte with two continuation bytes is decoded, so ASCII and
    // four-byte sequences are passed over.
    if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) continue;
    // For example, E4 B8 80 gives 0x4000 | 0xE00 | 0 = U+4E00, the first code point of the range.
    const unsigned codePoint = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    if (codePoint >= 0x4E00 && codePoint <= 0x9FA5) return true;
  }
  return false;
}

ZhenguFieldCheck CheckZhenguFields(const std::string& launchText) {
  ZhenguFieldCheck check;
  auto log = [&check](std::string line) { check.logLines.push_back("[checkFields] " + std::move(line)); };
  auto refuse = [&check](std::string box) {
    check.errorBox = std::move(box);
    check.accepted = false;
    // Returns a copy of check, so the refusal reaches the caller through the return value.
    return check;
  };

  log("原始输入: " + launchText);
  StringHashMap fields;
  for (const std::string& piece : SplitPieces(launchText, '&')) {
    auto pair = CutAtFirstEquals(piece);
    // A piece without '=' is logged and skipped, not refused.
    if (!pair) {
      log("警告: 无法解析项: " + piece);
      continue;
    }
    fields.set(pair->first, pair->second);
    log("解析参数: " + pair->first + " = " + LoggedValue(pair->first, pair->second));
  }
  log("已解析参数数量: " + std::to_string(fields.size()));
  for (const auto& [key, value] : fields) log("参数列表: " + key + " -> " + LoggedValue(key, value));

  log("正在检查 channel 字段...");
  const std::string* channel = fields.find("channel");
  if (channel == nullptr) {
    log("错误: channel 字段不存在");
    return refuse(kChannelBox);
  }
  if (*channel != "zhengu_pc") {
    log("错误: channel 值不符合要求，当前值: " + *channel);
    return refuse(kChannelBox);
  }

  log("开始检查必需字段...");
  for (std::string_view field : kRequiredFields) {
    const std::string key(field);
    log("检查字段: " + key);
    const std::string* value = fields.find(key);
    if (value == nullptr || value->empty()) {
      log("错误: 字段 " + key + (value == nullptr ? " 不存在" : " 值为空"));
      return refuse("Field '" + key + "' 不存在或者为空值.");
    }
  }

  log("检查 game_name 中文字符...");
  // This lookup cannot be null here, since the loop above already refused a missing or empty
  // game_name.
  const std::string& gameName = *fields.find("game_name");
  if (HasChineseIdeograph(gameName)) {
    log("错误: game_name 包含中文 - 值: " + gameName);
    return refuse("Field 'game_name' 包含中文字符.");
  }

  log("所有检查通过");
  check.accepted = true;
  return check;
}
