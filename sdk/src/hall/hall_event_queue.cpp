/*
 * Bounds and batches hall events: Push appends a task and reports whether a drain must be posted
 * or a drop logged, TakeAll empties the queue for one batch, and KeepArmed or Disarm settles
 * whether a drain stays pending.
 */
#include "hall/hall_event_queue.h"

HallEventQueue::Pushed HallEventQueue::Push(Task&& task, size_t bytes, bool isMessage) {
  Pushed result;
  // The byte test is written as a subtraction so that bytes_ + bytes cannot wrap, and bytes_ never
  // passes the limit.
  if (isMessage && (messages_ >= kMaxPendingHallMessages || bytes > kMaxPendingHallBytes - bytes_)) {
    result.firstDrop = !dropping_;
    dropping_ = true;
    return result;
  }
  if (isMessage) {
    dropping_ = false;
    ++messages_;
    bytes_ += bytes;
  }
  entries_.push_back(Entry{std::move(task), isMessage ? bytes : 0, isMessage});
  result.queued = true;
  result.armDrain = !armed_;
  armed_ = true;
  return result;
}

std::deque<HallEventQueue::Task> HallEventQueue::TakeAll() {
  std::deque<Entry> taken;
  taken.swap(entries_);
  messages_ = 0;
  bytes_ = 0;
  std::deque<Task> tasks;
  for (Entry& entry : taken) tasks.push_back(std::move(entry.task));
  return tasks;
}

bool HallEventQueue::KeepArmed() {
  armed_ = !entries_.empty();
  return armed_;
}

void HallEventQueue::Disarm() { armed_ = false; }

size_t HallEventQueue::PendingMessages() const { return messages_; }
