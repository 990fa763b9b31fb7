// Values of QOSdk_config.ini as the library takes them once read. No Windows
// call.
#pragma once

#include <string>

// api_url without trailing slashes: the request path is appended as "/?ct=",
// so "http://host/" would send every request to "//?ct=".
std::string WithoutTrailingSlashes(std::string url);
