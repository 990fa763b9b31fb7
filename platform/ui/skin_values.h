// Parsers of the values skin attributes hold: colours, rectangles, sizes,
// numbers, booleans, lengths, alignments and image specs. Pure (no Windows
// call), so they are fuzzed natively; each answers nullopt for a malformed value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

struct SkinRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SkinRect&) const = default;
};

struct SkinSize {
  int cx = 0, cy = 0;
  bool operator==(const SkinSize&) const = default;
};

// 0xAARRGGBB. "#RRGGBB" is opaque; "#AARRGGBB" and "0xAARRGGBB" carry their alpha.
using Argb = std::uint32_t;

// A length of a layout child: a number of pixels, or "*" (take what is left).
struct SkinLength {
  int pixels = 0;
  bool stretch = true;
  bool operator==(const SkinLength&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// An image attribute: a bare file name, or key='value' pairs
// ("file='bar.png' corner='3,3,3,3' source='0,0,10,10' dest='...' fade='128'").
struct ImageSpec {
  std::wstring file;
  std::optional<SkinRect> source;  // part of the image to draw
  std::optional<SkinRect> dest;    // relative to the control; default: the whole control
  SkinRect corner;                 // nine-patch borders that are not stretched
  int fade = 255;
  bool operator==(const ImageSpec&) const = default;
};

std::optional<int> ParseInt(std::wstring_view text);
std::optional<Argb> ParseColor(std::wstring_view text);
std::optional<SkinRect> ParseRect(std::wstring_view text);  // "l,t,r,b"
std::optional<SkinSize> ParseSize(std::wstring_view text);  // "cx,cy"
std::optional<bool> ParseBool(std::wstring_view text);      // true/false/1/0
std::optional<SkinLength> ParseLength(std::wstring_view text);
std::optional<HAlign> ParseHAlign(std::wstring_view text);  // left/center/right
std::optional<VAlign> ParseVAlign(std::wstring_view text);  // top/vcenter/center/bottom
std::optional<ImageSpec> ParseImageSpec(std::wstring_view text);

}  // namespace ui
