// QOSdk_config.ini text as the library reads it itself: no text may crash the
// reader, and a value it finds keeps the promises of a plain text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "session/plain_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto ini = PlainIni::Parse(text);
  if (!ini) return 0;
  for (const char* section : {"setting", "tarno_pc", "iqiyi_pc", "feihuo_pc", "s", ""}) {
    for (const char* key : {"token_key", "api_url", "channel", "game_id", "k", "a", ""}) {
      const std::string* value = ini->Find(section, key);
      if (value == nullptr) continue;
      size_t units = 0;  // UTF-16 units, as the bound counts them
      for (char c : *value) units += ((c & 0xC0) != 0x80) + (static_cast<unsigned char>(c) >= 0xF0);
      if (units > kPlainIniMaxValue) __builtin_trap();
      if (!value->empty() && (value->front() == ' ' || value->back() == ' ' || value->front() == '"')) __builtin_trap();
      if (text.find(*value) == std::string::npos) __builtin_trap();
    }
  }
  return 0;
}
