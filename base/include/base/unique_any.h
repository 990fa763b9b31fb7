// One owner for every kind of Win32 handle: it closes its handle when it goes
// out of scope, moves but never copies. A kind is the handle type, the
// function that closes it and the value that means "no handle" (null for most,
// INVALID_HANDLE_VALUE for files and snapshots).
#pragma once
#include <windows.h>

#include <cstdint>
#include <type_traits>

namespace base {

template <typename Handle, auto Close, std::intptr_t Invalid = 0>
class UniqueAny {
 public:
  static Handle invalid() noexcept {
    if constexpr (std::is_pointer_v<Handle>) {
      return reinterpret_cast<Handle>(Invalid);
    } else {
      return static_cast<Handle>(Invalid);
    }
  }

  UniqueAny() noexcept = default;
  explicit UniqueAny(Handle h) noexcept : h_(h) {}
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  UniqueAny(UniqueAny&& o) noexcept : h_(o.release()) {}
  UniqueAny& operator=(UniqueAny&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~UniqueAny() { reset(); }

  // Null is no live handle of any kind, also where the empty value is another.
  bool is_valid() const noexcept { return h_ != invalid() && h_ != Handle{}; }
  explicit operator bool() const noexcept { return is_valid(); }
  Handle get() const noexcept { return h_; }

  // Closes the handle held, if any, and takes `h`.
  void reset(Handle h = invalid()) noexcept {
    if (is_valid()) Close(h_);
    h_ = h;
  }
  // Gives the handle up without closing it.
  Handle release() noexcept {
    const Handle h = h_;
    h_ = invalid();
    return h;
  }
  // For a call that returns a handle through a pointer: closes the one held
  // and lends the slot, e.g. RegOpenKeyExW(..., key.put()).
  Handle* put() noexcept {
    reset();
    return &h_;
  }

 private:
  Handle h_ = invalid();
};

namespace detail {
inline void CloseRegKey(HKEY key) noexcept { RegCloseKey(key); }
}  // namespace detail

// A kernel object whose failure value is null (process, thread, token, mutex, ...).
using unique_handle = UniqueAny<HANDLE, CloseHandle>;
// An event: a kernel object of its own name, so the type says what it holds.
using unique_event = UniqueAny<HANDLE, CloseHandle>;
// Files and tool-help snapshots report failure as INVALID_HANDLE_VALUE.
using unique_hfile = UniqueAny<HANDLE, CloseHandle, -1>;
using unique_hmodule = UniqueAny<HMODULE, FreeLibrary>;
using unique_hkey = UniqueAny<HKEY, detail::CloseRegKey>;
using unique_hfind = UniqueAny<HANDLE, FindClose, -1>;

}  // namespace base
