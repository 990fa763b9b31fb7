// One owner for every kind of Win32 handle: it closes its handle when it goes
// out of scope, moves but never copies. A kind is the handle type, the
// function that closes it and the value that means "no handle" (null for most,
// INVALID_HANDLE_VALUE for files and snapshots).
#pragma once
#include <windows.h>
#include <objbase.h>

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
// An event is closed as any kernel object; a function of its own makes its
// owner a type of its own, so an event cannot be passed where another handle
// is meant.
inline void CloseEvent(HANDLE event) noexcept { CloseHandle(event); }
inline void FreeLocal(HLOCAL memory) noexcept { LocalFree(memory); }
template <typename T>
void FreeCoTaskMem(T* memory) noexcept {
  CoTaskMemFree(const_cast<std::remove_const_t<T>*>(memory));
}
}  // namespace detail

// A kernel object whose failure value is null (process, thread, token, mutex, ...).
using unique_handle = UniqueAny<HANDLE, CloseHandle>;
// An event: a kernel object of its own type, so the type says what it holds.
using unique_event = UniqueAny<HANDLE, detail::CloseEvent>;
// Files and tool-help snapshots report failure as INVALID_HANDLE_VALUE.
using unique_hfile = UniqueAny<HANDLE, CloseHandle, -1>;
using unique_hmodule = UniqueAny<HMODULE, FreeLibrary>;
using unique_hkey = UniqueAny<HKEY, detail::CloseRegKey>;
using unique_hfind = UniqueAny<HANDLE, FindClose, -1>;

// GDI objects: a font, bitmap, brush, pen or region is given back with
// DeleteObject, a memory device context with DeleteDC. An object must not be
// selected into a device context when its owner ends (select the old one back
// first).
template <typename GdiObject>
using unique_gdi = UniqueAny<GdiObject, DeleteObject>;
using unique_hfont = unique_gdi<HFONT>;
using unique_hbitmap = unique_gdi<HBITMAP>;
using unique_hbrush = unique_gdi<HBRUSH>;
using unique_hdc = UniqueAny<HDC, DeleteDC>;

// Memory the system allocated for us with LocalAlloc (CommandLineToArgvW's
// list, FormatMessage's text): given back with LocalFree.
template <typename T>
using unique_hlocal_ptr = UniqueAny<T*, detail::FreeLocal>;
// Memory a COM call allocated for us (an item id list, a path text): given
// back with CoTaskMemFree.
template <typename T>
using unique_cotaskmem_ptr = UniqueAny<T*, detail::FreeCoTaskMem<T>>;

}  // namespace base
