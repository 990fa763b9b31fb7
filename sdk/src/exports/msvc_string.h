// Building the MSVC std::string image that the Steam exports return by value.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "qonet.h"

// The release-build layout of MSVC's 64-bit std::string: 32 bytes, the small
// buffer (or pointer) first, then size, then capacity.
static_assert(sizeof(QoNetString) == 32);
static_assert(offsetof(QoNetString, text) == 0);
static_assert(offsetof(QoNetString, size) == 16);
static_assert(offsetof(QoNetString, capacity) == 24);

inline constexpr size_t kMsvcSmallCapacity = 15;

// A text of at most 15 bytes in the small buffer: MSVC reads it there (its
// capacity is 15) and never frees anything. Longer texts are cut, since the
// game's allocator could not free a buffer of ours.
inline QoNetString MsvcSmallString(std::string_view text) {
  QoNetString out{};
  const size_t size = text.size() < kMsvcSmallCapacity ? text.size() : kMsvcSmallCapacity;
  std::memcpy(out.text.buf, text.data(), size);
  out.text.buf[size] = '\0';
  out.size = size;
  out.capacity = kMsvcSmallCapacity;
  return out;
}
