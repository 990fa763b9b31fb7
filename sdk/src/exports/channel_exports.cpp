// QO_GET_CHANNEL: the channel name QO_INIT found.
#include <string>

#include "answers/export_guard.h"
#include "qonet.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"

extern "C" {

QONET_API const char* QO_GET_CHANNEL(void) {
  GuardExport("QO_GET_CHANNEL", [] { WriteLog("QO_GET_CHANNEL: " + LogPrefix(Session().sChannel)); });
  return Session().sChannel.c_str();
}

}  // extern "C"
