/*
 * Owns the single session record; the test reset assigns a freshly built one over it.
 */
#include "session/session.h"

namespace {
SdkSession gSession;
}

SdkSession& Session() { return gSession; }

void ResetSessionForTest() { gSession = SdkSession{}; }
