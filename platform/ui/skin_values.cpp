/*
 * Parses the skin's attribute strings into integers, colours, rectangles, sizes, flags, lengths,
 * alignments and image specs, each answering nullopt when the text does not fit its form. Spaces
 * and tabs around values are trimmed, keywords compare case-insensitively in ASCII, and the
 * rectangle and size forms split on commas through ParseInts, which hands each part to ParseInt.
 */
#include "skin_values.h"

#include <climits>
#include <vector>

namespace ui {
namespace {

// Only spaces and tabs are trimmed; a newline or other whitespace stays and makes the value fail.
std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

// Only A to Z are folded, which covers the ASCII keywords compared here.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i], y = b[i];
    if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
    if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
    if (x != y) return false;
  }
  return true;
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Demands exactly count comma-separated integers: "1,2,3,4" gives four values, while "1,2,3" and
// "1,2,3,4,5" fail, as does "1,,3,4" because its empty part fails ParseInt.
std::optional<std::vector<int>> ParseInts(std::wstring_view text, std::size_t count) {
  std::vector<int> values;
  while (values.size() < count) {
    const std::size_t comma = text.find(L',');
    const auto value = ParseInt(text.substr(0, comma));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::wstring_view::npos) break;
    text.remove_prefix(comma + 1);
    if (values.size() == count) return std::nullopt;  // more parts than expected
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

}  // namespace

std::optional<int> ParseInt(std::wstring_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
    // Checked at every digit in 64 bits, so values from -2147483647 to 2147483647 parse and longer
    // digit strings fail instead of wrapping.
    if (value > INT_MAX) return std::nullopt;
  }
  return static_cast<int>(negative ? -value : value);
}

std::optional<Argb> ParseColor(std::wstring_view text) {
  text = Trim(text);
  if (text.starts_with(L"#")) {
    text.remove_prefix(1);
  } else if (text.starts_with(L"0x") || text.starts_with(L"0X")) {
    text.remove_prefix(2);
  } else {
    return std::nullopt;
  }
  // A "#" or "0x" prefix is required before the digits.
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  Argb value = 0;
  for (wchar_t c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<Argb>(digit);
  }
  // Six digits mean opaque: "#336699" gives 0xFF336699, while "#80336699" keeps alpha 0x80.
  if (text.size() == 6) value |= 0xFF000000u;
  return value;
}

std::optional<SkinRect> ParseRect(std::wstring_view text) {
  const auto v = ParseInts(text, 4);
  if (!v) return std::nullopt;
  return SkinRect{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

std::optional<SkinSize> ParseSize(std::wstring_view text) {
  const auto v = ParseInts(text, 2);
  if (!v) return std::nullopt;
  return SkinSize{(*v)[0], (*v)[1]};
}

std::optional<bool> ParseBool(std::wstring_view text) {
  text = Trim(text);
  if (EqualsNoCase(text, L"true") || text == L"1") return true;
  if (EqualsNoCase(text, L"false") || text == L"0") return false;
  return std::nullopt;
}

std::optional<SkinLength> ParseLength(std::wstring_view text) {
  // "*" is a star length with no pixels; any other value must be a non-negative integer.
  if (Trim(text) == L"*") return SkinLength{0, true};
  const auto pixels = ParseInt(text);
  if (!pixels || *pixels < 0) return std::nullopt;
  return SkinLength{*pixels, false};
}

std::optional<HAlign> ParseHAlign(std::wstring_view text) {
  text = Trim(text);
  if (EqualsNoCase(text, L"left")) return HAlign::Left;
  if (EqualsNoCase(text, L"center")) return HAlign::Center;
  if (EqualsNoCase(text, L"right")) return HAlign::Right;
  return std::nullopt;
}

std::optional<VAlign> ParseVAlign(std::wstring_view text) {
  text = Trim(text);
  if (EqualsNoCase(text, L"top")) return VAlign::Top;
  // Both "vcenter" and "center" mean the middle.
  if (EqualsNoCase(text, L"vcenter") || EqualsNoCase(text, L"center")) return VAlign::Center;
  if (EqualsNoCase(text, L"bottom")) return VAlign::Bottom;
  return std::nullopt;
}

std::optional<ImageSpec> ParseImageSpec(std::wstring_view text) {
  text = Trim(text);
  ImageSpec spec;
  // Without any '=' the whole text is the file name, so "bg.png" is a spec with only a file; a
  // quote in that form is refused.
  if (text.find(L'=') == std::wstring_view::npos) {
    if (text.empty() || text.find(L'\'') != std::wstring_view::npos) return std::nullopt;
    spec.file = text;
    return spec;
  }
  // Worked: "file='bg.png' corner='4,4,4,4' fade='200'" reads each key, takes its value up to the
  // next quote, so a value cannot contain one, and continues after it.
  while (!(text = Trim(text)).empty()) {
    const std::size_t equals = text.find(L'=');
    if (equals == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view key = Trim(text.substr(0, equals));
    text.remove_prefix(equals + 1);
    text = Trim(text);
    if (!text.starts_with(L"'")) return std::nullopt;
    const std::size_t close = text.find(L'\'', 1);
    if (close == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view value = text.substr(1, close - 1);
    text.remove_prefix(close + 1);

    if (key == L"file" || key == L"res") {
      spec.file = value;
    } else if (key == L"source") {
      if (!(spec.source = ParseRect(value))) return std::nullopt;
    } else if (key == L"dest") {
      if (!(spec.dest = ParseRect(value))) return std::nullopt;
    } else if (key == L"corner") {
      const auto corner = ParseRect(value);
      if (!corner) return std::nullopt;
      spec.corner = *corner;
    } else if (key == L"fade") {
      const auto fade = ParseInt(value);
      // fade must fit a byte, since DrawImage passes it as the blend's constant alpha.
      if (!fade || *fade < 0 || *fade > 255) return std::nullopt;
      spec.fade = *fade;
    }
    // Other keys (mask, hole, tiling) only tune painting; they are ignored.
  }
  // A spec written as keys still needs file or res, else it fails.
  if (spec.file.empty()) return std::nullopt;
  return spec;
}

}  // namespace ui
