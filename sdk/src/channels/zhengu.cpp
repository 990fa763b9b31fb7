/*
 * Provides the zhengu_pc driver, whose start keeps the launch text unchanged as the channel data
 * only when checkFields accepts it. checkFields turns the pure check's result into log lines and
 * an error box. Start returns true even after a refusal, leaving the channel data as it was.
 */
#include "channels/zhengu.h"

#include "channels/zhengu_fields.h"
#include "session/debug_log.h"
#include "session/session.h"
#include "session/system_helpers.h"

namespace {

bool Start(const std::string& launchText, const GameLine& /*game*/) {
  if (checkFields(launchText)) Session().sChannelData = launchText;
  return true;
}

}  // namespace

const ChannelDriver kZhenguDriver{.start = Start};

bool checkFields(const std::string& launchText) {
  const ZhenguFieldCheck check = CheckZhenguFields(launchText);
  for (const std::string& line : check.logLines) WriteLog(line);
  if (!check.accepted) ShowErrorBox(check.errorBox);
  return check.accepted;
}
