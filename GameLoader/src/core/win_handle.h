// Owners of one Win32 handle each, closed when they go out of scope.
#pragma once
#include <windows.h>

// H Invalid is the empty value. Both it and nullptr count as no handle, so a failed call of either
// kind is never closed.
template <typename H, BOOL(WINAPI* Close)(H), H Invalid>
class UniqueWin {
 public:
  UniqueWin() = default;
  explicit UniqueWin(H h) : h_(h) {}
  UniqueWin(const UniqueWin&) = delete;
  UniqueWin& operator=(const UniqueWin&) = delete;
  UniqueWin(UniqueWin&& o) noexcept : h_(o.release()) {}
  UniqueWin& operator=(UniqueWin&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~UniqueWin() { reset(); }

  H get() const { return h_; }
  explicit operator bool() const { return h_ != Invalid && h_ != nullptr; }
  H release() {
    H h = h_;
    // Left as Invalid so the destructor closes nothing; the caller now owns the handle.
    h_ = Invalid;
    return h;
  }
  void reset(H h = Invalid) {
    if (h_ != Invalid && h_ != nullptr) Close(h_);
    h_ = h;
  }

 private:
  H h_ = Invalid;
};

// Adapts RegCloseKey's LSTATUS result to the BOOL(WINAPI*)(H) form the template's Close parameter
// needs.
inline BOOL WINAPI CloseRegKey(HKEY key) { return RegCloseKey(key) == ERROR_SUCCESS; }

using UniqueHandle = UniqueWin<HANDLE, CloseHandle, nullptr>;
// Snapshots and files report failure as INVALID_HANDLE_VALUE, not null.
class UniqueFileHandle {
 public:
  explicit UniqueFileHandle(HANDLE h) : h_(h) {}
  UniqueFileHandle(const UniqueFileHandle&) = delete;
  UniqueFileHandle& operator=(const UniqueFileHandle&) = delete;
  ~UniqueFileHandle() {
    if (valid()) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  // Marks the handle as closed, so a second close or the destructor does nothing.
  void close() {
    if (valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  // Has no default: every UniqueFileHandle is built from a handle, and it can be neither copied
  // nor moved.
  HANDLE h_;
};
using UniqueRegKey = UniqueWin<HKEY, CloseRegKey, nullptr>;
using UniqueModule = UniqueWin<HMODULE, FreeLibrary, nullptr>;
