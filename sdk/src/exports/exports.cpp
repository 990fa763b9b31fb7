// The exports of this file: registering the game's callback, the channel name
// and the Steam stubs.
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "exports/export_guard.h"
#include "exports/msvc_string.h"
#include "qonet.h"
#include "session/session.h"

namespace {

constexpr char kNotEnabled[] = " API is not enabled in this build";

QoNetString SteamStub(const char* exportName) {
  const QoNetString answer = MsvcSmallString("false");
  GuardExport(exportName, [&] { WriteLog(std::string(exportName) + kNotEnabled); });
  return answer;
}

}  // namespace

extern "C" {

QONET_API void RegisterCallback(GameCallback callback) { Session().sGameCallback = callback; }

QONET_API const char* QO_GET_CHANNEL(void) {
  GuardExport("QO_GET_CHANNEL", [] { WriteLog("QO_GET_CHANNEL: " + LogPrefix(Session().sChannel)); });
  return Session().sChannel.c_str();
}

QONET_API QoNetString QO_GET_STEAM_TICKET(void) { return SteamStub("QO_GET_STEAM_TICKET"); }

QONET_API QoNetString QO_STEAM_TICKET_RESPONSE(void) { return SteamStub("QO_STEAM_TICKET_RESPONSE"); }

// Also exported as QO_GET_STEAMID (one function, two names).
QONET_API QoNetString QO_STEAM_OPEN_PAY(void) { return SteamStub("QO_STEAM_OPEN_PAY"); }

}  // extern "C"
