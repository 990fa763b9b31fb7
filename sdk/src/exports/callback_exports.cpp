// RegisterCallback: the one function the library answers the game through.
#include "qonet.h"
#include "session/session.h"

extern "C" {

// Sends nothing and cannot fail: no guard is needed.
QONET_API void RegisterCallback(GameCallback callback) { Session().sGameCallback = callback; }

}  // extern "C"
