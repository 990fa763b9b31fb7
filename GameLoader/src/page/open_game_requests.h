// The page's open-game requests waiting for the main window. The bridge
// keeps the request text here and posts only a cookie, so no pointer ever
// crosses a window message: a message posted from elsewhere with a made-up
// parameter finds nothing. No system calls here.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

class OpenGameRequests {
 public:
  // Requests kept at most; a page that asks faster than the window starts
  // games loses its oldest requests.
  static constexpr size_t kCapacity = 8;

  // Cookies count on from a random start, so another program cannot guess a
  // pending one.
  OpenGameRequests();

  // Keeps the request text (ANSI code page) and returns its cookie, never 0.
  uintptr_t Add(std::string request);

  // The request of `cookie`, removed; nullopt when there is none.
  std::optional<std::string> Take(uintptr_t cookie);

  size_t size() const { return pending_.size(); }

 private:
  std::deque<std::pair<uintptr_t, std::string>> pending_;
  uintptr_t lastCookie_ = 0;
};
