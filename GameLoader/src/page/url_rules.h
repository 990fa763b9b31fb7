// Which pages may use the script bridge and which addresses a page may open
// in the user's web browser. No system calls here.
#pragma once
#include <string>

// True when `documentUrl` lies at `origin` (scheme "://" host [":" port]):
// same scheme and host without regard to letter case, same port (80 for
// http and 443 for https when none is written), no user name in the
// address. The bridge acts only for the top-level page of this origin.
bool IsPageOfOrigin(const std::wstring& documentUrl, const std::wstring& origin);

// Only http and https addresses are handed to the user's web browser; any
// other scheme (file:, javascript:, registered protocol handlers) would run
// something on this machine.
bool MayOpenInBrowser(const std::wstring& url);
