/*
 * Runs the zhengu_pc launch text check, writes all its log lines before any refusal box, and
 * returns whether the text was accepted.
 */
#include "channels/check_fields.h"

#include "session/debug_log.h"
#include "session/system_helpers.h"
#include "channels/zhengu_fields.h"

bool checkFields(const std::string& launchText) {
  const ZhenguFieldCheck check = CheckZhenguFields(launchText);
  for (const std::string& line : check.logLines) WriteLog(line);
  if (!check.accepted) ShowErrorBox(check.errorBox);
  return check.accepted;
}
