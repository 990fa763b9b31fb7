// How QOSdk_config.ini's bytes are taken as text, as Windows' profile reader
// takes them: UTF-16 with its byte-order mark (Notepad's "Unicode"), UTF-8
// with its mark, else the ANSI code page. One step further than Windows: a
// text without a mark that is well-formed UTF-8 is UTF-8 (what editors save
// today), since the same bytes read as a code page would be mojibake. No
// Windows call.
#pragma once

#include <string_view>

enum class ConfigEncoding {
  kUtf16Le,   // FF FE first
  kUtf16Be,   // FE FF first
  kUtf8Bom,   // EF BB BF first
  kUtf8,      // no mark, well-formed UTF-8 (plain ASCII too)
  kCodePage,  // no mark, not UTF-8: the ANSI code page
};

ConfigEncoding ConfigEncodingOf(std::string_view bytes);

// The length of the byte-order mark the encoding starts with (0 without one).
size_t ConfigEncodingMarkLength(ConfigEncoding encoding);
