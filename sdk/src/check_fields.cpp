/*
 * Runs the pure zhengu field check, writes its lines to the debug log and shows any refusal's box.
 */
#include "check_fields.h"

#include "debug_log.h"
#include "system_helpers.h"
#include "zhengu_fields.h"

bool checkFields(const std::string& launchText) {
  const ZhenguFieldCheck check = CheckZhenguFields(launchText);
  for (const std::string& line : check.logLines) WriteLog(line);
  if (!check.accepted) ShowErrorBox(check.errorBox);
  return check.accepted;
}
