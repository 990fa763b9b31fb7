// Which session the game is in: QO_INIT begins one, QO_EXIT ends it. The game
// may call either from inside the callback an export answers through; an
// export that goes on after an answer checks first that the session it worked
// for still stands, so nothing (a timer, a report) follows an exit.
#pragma once

#include <cstdint>

// At the start of QO_INIT and QO_EXIT.
void BeginNewSession();

// Taken before the game's callback runs.
class SessionWatch {
 public:
  SessionWatch();

  // Whether the game called QO_EXIT or QO_INIT since; when it did, one log
  // line says that `where` stops there.
  bool Ended(const char* where) const;

 private:
  uint64_t session_;
};
