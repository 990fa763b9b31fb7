/*
 * Two percent-encoders that differ in the set of bytes they keep and in who owns the result: a
 * std::string for letters and digits only, or a malloc'd C string that also keeps -_.!~*'().
 */
#include "platform_api/url_encode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>

std::string UrlEncodeAlnum(const std::string& text) {
  std::ostringstream out;
  // Hex, upper case and the fill persist on the stream; the width resets after each output, so it
  // is set again for every byte.
  out << std::hex << std::uppercase << std::setfill('0');
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out << ch;
    } else {
      // The byte is widened to int so it prints as a number: a space becomes "%20".
      out << '%' << std::setw(2) << static_cast<int>(c);
    }
  }
  return out.str();
}

char* EncodeURIComponent(const char* text) {
  if (text == nullptr) return nullptr;
  static const char kKept[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.!~*'()";
  const size_t len = std::strlen(text);
  // At worst every byte becomes three characters, plus the NUL: 4 input bytes need at most 13.
  char* out = static_cast<char*>(std::malloc(len * 3 + 1));
  if (out == nullptr) return nullptr;
  char* w = out;
  for (const char* p = text; *p != '\0'; ++p) {
    // The loop stops at the NUL, so strchr never sees '\0', which it would find in kKept.
    if (std::strchr(kKept, *p) != nullptr) {
      *w++ = *p;
    } else {
      // Writes the three characters plus a NUL within 4 bytes; that NUL is overwritten by the next
      // write or by the final terminator.
      std::snprintf(w, 4, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(*p)));
      w += 3;
    }
  }
  *w = '\0';
  return out;
}
