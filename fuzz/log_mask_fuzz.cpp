// Log lines carry outside text (launch texts, answers): masking must never
// crash or read out of bounds, whatever the line holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "session/log_mask.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string masked = MaskSecrets(text);
  // Only values are replaced, each by three characters.
  if (masked.size() > text.size() + 3 * (text.size() / 2 + 1)) __builtin_trap();
  IsWellFormedUtf8(text);
  std::wstring wide;
  for (size_t i = 0; i + 1 < size; i += 2) wide += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  if (!IsWellFormedUtf8(WStringToUtf8(wide))) __builtin_trap();
  return 0;
}
