// The check of the zhengu_pc launch text, without its side effects: the log
// lines it writes and the error box text it shows (no Windows call).
#pragma once

#include <string>
#include <vector>

struct ZhenguFieldCheck {
  bool accepted = false;
  std::vector<std::string> logLines;  // in order; secret values already hidden
  std::string errorBox;               // the box text of a refusal, else empty
};

// The pair text must hold channel=zhengu_pc and non-empty game_id, package_id,
// tf_planid, tpl_id, game_name and pf_game_id, and game_name no CJK ideograph
// (U+4E00..U+9FA5). The first failing field ends the check.
ZhenguFieldCheck CheckZhenguFields(const std::string& launchText);

// True when the UTF-8 text holds a code point U+4E00..U+9FA5.
bool HasChineseIdeograph(const std::string& utf8);
