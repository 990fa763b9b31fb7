// Small owners for the COM values we hold: BSTR and VARIANT. Interface
// pointers use Microsoft::WRL::ComPtr.
#pragma once

#include <string_view>
#include <utility>

#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

namespace ui {

using Microsoft::WRL::ComPtr;

// Owns one BSTR and frees it on destruction; it can be moved but not copied.
class Bstr {
 public:
  Bstr() = default;
  // The string is allocated with an explicit length, so embedded null characters are kept. If
  // allocation fails, the value stays null.
  explicit Bstr(std::wstring_view text)
      : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(Bstr&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  // The values are swapped, so the old string is freed later, when `other` is destroyed.
  Bstr& operator=(Bstr&& other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return value_; }
  // Frees the current string first, so an out-parameter call can fill it without leaking.
  BSTR* put() {
    SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }
  // A null BSTR is seen as an empty view.
  std::wstring_view view() const { return value_ ? std::wstring_view(value_, SysStringLen(value_)) : std::wstring_view(); }

 private:
  BSTR value_ = nullptr;
};

// Starts as VT_EMPTY and is cleared on destruction, which frees any BSTR or interface it holds.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  explicit Variant(std::wstring_view text) : Variant() {
    value_.vt = VT_BSTR;
    value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  VARIANT* get() { return &value_; }
  const VARIANT* get() const { return &value_; }
  // Clears the old contents before a callee writes new ones.
  VARIANT* put() {
    VariantClear(&value_);
    return &value_;
  }

 private:
  VARIANT value_;
};

}  // namespace ui
