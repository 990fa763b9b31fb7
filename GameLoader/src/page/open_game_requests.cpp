/*
 * Keeps a bounded queue of request texts keyed by cookies that count up from a random start. Add
 * drops the oldest entry when the queue is full, and Take removes a matching entry.
 */
#include "page/open_game_requests.h"

#include <random>

OpenGameRequests::OpenGameRequests() {
  std::random_device random;
  lastCookie_ = random();
  // A second draw fills the upper 32 bits when uintptr_t is wider. The shift is split in two
  // because this branch is still compiled where the type has only 32 bits.
  if constexpr (sizeof(uintptr_t) > sizeof(unsigned)) {
    lastCookie_ = (lastCookie_ << 16 << 16) | random();
  }
}

uintptr_t OpenGameRequests::Add(std::string request) {
  // Skips 0 when the counter wraps around, so a cookie is never 0.
  if (++lastCookie_ == 0) ++lastCookie_;
  // At kCapacity (8), the oldest entry at the front is dropped before the new one is added.
  if (pending_.size() == kCapacity) pending_.pop_front();
  pending_.emplace_back(lastCookie_, std::move(request));
  return lastCookie_;
}

std::optional<std::string> OpenGameRequests::Take(uintptr_t cookie) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->first != cookie) continue;
    std::string request = std::move(it->second);
    pending_.erase(it);
    return request;
  }
  return std::nullopt;
}
