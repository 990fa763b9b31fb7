// The Steam exports: not enabled in this build, each answers "false" in the
// layout of MSVC's std::string.
#include <string>

#include "answers/export_guard.h"
#include "exports/msvc_string.h"
#include "qonet.h"
#include "session/debug_log.h"

namespace {

constexpr char kNotEnabled[] = " API is not enabled in this build";

QoNetString SteamStub(const char* exportName) {
  const QoNetString answer = MsvcSmallString("false");
  GuardExport(exportName, [&] { WriteLog(std::string(exportName) + kNotEnabled); });
  return answer;
}

}  // namespace

extern "C" {

QONET_API QoNetString QO_GET_STEAM_TICKET(void) { return SteamStub("QO_GET_STEAM_TICKET"); }

QONET_API QoNetString QO_STEAM_TICKET_RESPONSE(void) { return SteamStub("QO_STEAM_TICKET_RESPONSE"); }

// Also exported as QO_GET_STEAMID (one function, two names: export_list.h).
QONET_API QoNetString QO_STEAM_OPEN_PAY(void) { return SteamStub("QO_STEAM_OPEN_PAY"); }

}  // extern "C"
