// Percent-encoders for URL parts (no Windows call).
#pragma once

#include <string>

// Keeps ASCII letters and digits; every other byte becomes %XX (upper case).
std::string UrlEncodeAlnum(const std::string& text);

// Keeps letters, digits and -_.!~*'(); every other byte becomes %XX. The result
// comes from malloc and is freed by the caller with free. NULL gives NULL.
char* EncodeURIComponent(const char* text);
