// The skin attribute parsers over arbitrary values (two bytes to a character).
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/skin_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text;
  // Two bytes make one little-endian wide character; an odd last byte is dropped, so size 5 yields
  // two characters.
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  (void)ui::ParseInt(text);
  (void)ui::ParseColor(text);
  (void)ui::ParseRect(text);
  (void)ui::ParseSize(text);
  (void)ui::ParseBool(text);
  (void)ui::ParseHAlign(text);
  (void)ui::ParseVAlign(text);
  // A length that is present and not stretch must not be negative, and a present image spec must
  // name a file with a fade of 0 to 255.
  if (const auto length = ui::ParseLength(text); length && !length->stretch && length->pixels < 0) __builtin_trap();
  if (const auto image = ui::ParseImageSpec(text); image && (image->file.empty() || image->fade < 0 || image->fade > 255)) {
    __builtin_trap();
  }
  return 0;
}
