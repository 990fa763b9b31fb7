// Which session the game is in: QO_INIT begins one, QO_EXIT ends it. The game
// may call either from inside the callback an export answers through; an
// export that goes on after an answer checks first that the session it worked
// for still stands, so nothing (a timer, a report) follows an exit. Only calls
// on the export's own thread count: the callback runs there, and an init or
// exit another thread makes meanwhile is an export of its own that answers
// for itself.
#pragma once

// At the start of QO_INIT and QO_EXIT.
void BeginNewSession();

// Taken before the game's callback runs; lives on the taking thread's stack.
class SessionWatch {
 public:
  SessionWatch();
  ~SessionWatch();
  SessionWatch(const SessionWatch&) = delete;
  SessionWatch& operator=(const SessionWatch&) = delete;

  // Whether the game called QO_EXIT or QO_INIT on this thread since; when it
  // did, one log line says that `where` stops there.
  bool Ended(const char* where) const;

 private:
  friend void BeginNewSession();

  unsigned long thread_;
  bool ended_ = false;
  SessionWatch* next_ = nullptr;  // the live watches form a list (no allocation)
};
