// The hall link's events on their way from the poll thread to the thread that
// started the link. They go over in batches: one drain task at a time is on
// its way, and the next is armed only after a batch has run, so each pass of
// the game's message loop runs at most one batch, however fast the hall sends.
// Messages past the bound are dropped. No Windows call; not locked itself:
// the link reaches it under a lock (base::Locked).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

inline constexpr size_t kMaxPendingHallMessages = 64;
inline constexpr size_t kMaxPendingHallBytes = 4 * 1024 * 1024;

class HallEventQueue {
 public:
  using Task = std::function<void()>;

  struct Pushed {
    bool queued = false;
    bool armDrain = false;   // no drain is on its way: post one
    bool firstDrop = false;  // the first message dropped since the last one queued: log it
  };

  // Poll thread. A message (bytes: its size) is dropped when kMaxPendingHallMessages
  // messages or kMaxPendingHallBytes bytes already wait; the link's opening
  // and close always queue, in order with the messages. The task is moved in
  // only when it is queued: a dropped one stays the caller's, to end outside
  // the lock.
  Pushed Push(Task&& task, size_t bytes, bool isMessage);

  // Starting thread, in the drain: everything queued so far.
  std::deque<Task> TakeAll();

  // Starting thread, after a batch ran: true when more came meanwhile (the
  // drain stays armed: post it again), otherwise the drain is disarmed.
  bool KeepArmed();

  // A drain could not be posted: the next push arms again.
  void Disarm();

  size_t PendingMessages() const;

 private:
  struct Entry {
    Task task;
    size_t bytes;
    bool isMessage;
  };
  std::deque<Entry> entries_;
  size_t messages_ = 0;
  size_t bytes_ = 0;
  bool armed_ = false;
  bool dropping_ = false;
};
