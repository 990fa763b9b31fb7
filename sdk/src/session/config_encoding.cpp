/*
 * Picks the encoding from the first bytes: the marks are tried in a fixed order, then a UTF-8
 * check over the whole text decides between UTF-8 and the code page.
 */
#include "session/config_encoding.h"

#include <string>

#include "text/utf8.h"

ConfigEncoding ConfigEncodingOf(std::string_view bytes) {
  // substr on shorter input just returns fewer bytes, so files of fewer than 2 or 3 bytes fall
  // through to the UTF-8 check.
  if (bytes.substr(0, 2) == "\xFF\xFE") return ConfigEncoding::kUtf16Le;
  if (bytes.substr(0, 2) == "\xFE\xFF") return ConfigEncoding::kUtf16Be;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return ConfigEncoding::kUtf8Bom;
  return IsWellFormedUtf8(std::string(bytes)) ? ConfigEncoding::kUtf8 : ConfigEncoding::kCodePage;
}

// The number of leading bytes to skip before decoding; kUtf8 and kCodePage have none.
size_t ConfigEncodingMarkLength(ConfigEncoding encoding) {
  switch (encoding) {
    case ConfigEncoding::kUtf16Le:
    case ConfigEncoding::kUtf16Be:
      return 2;
    case ConfigEncoding::kUtf8Bom:
      return 3;
    default:
      return 0;
  }
}
