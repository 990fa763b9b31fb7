/*
 * Decides whether an address matches an origin, and whether it may open externally, by parsing it
 * by hand. OriginOf reduces an absolute http(s) address to a lower-case scheme and host plus a
 * port, filling in the default. IsPageOfOrigin compares two such reductions field by field.
 * MayOpenInBrowser looks only at the text before the first colon.
 */
#include "page/url_rules.h"

#include <optional>
#include <string_view>

namespace {

// Only ASCII letters are lowered; every other character, non-ASCII included, compares exactly as
// written.
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

std::wstring LowerAscii(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = Lower(c);
  return out;
}

struct Origin {
  std::wstring scheme;  // lower case
  std::wstring host;    // lower case
  std::wstring port;    // digits, the scheme's default filled in
};

// Scheme, host and port of an absolute http(s) address; nullopt for anything else.
std::optional<Origin> OriginOf(std::wstring_view url) {
  const size_t colon = url.find(L':');
  // "://" must follow the first colon directly, so "http:x" or a bare path is not an origin.
  if (colon == std::wstring_view::npos || url.substr(colon, 3) != L"://") return std::nullopt;
  Origin origin;
  origin.scheme = LowerAscii(url.substr(0, colon));
  if (origin.scheme != L"http" && origin.scheme != L"https") return std::nullopt;
  std::wstring_view authority = url.substr(colon + 3);
  // The browser reads a backslash as a slash.
  authority = authority.substr(0, authority.find_first_of(L"/\\?#"));
  // An '@' anywhere in the authority rejects the address, so a "name@host" form never passes its
  // host check.
  if (authority.empty() || authority.find(L'@') != std::wstring_view::npos) return std::nullopt;
  // The last colon splits host from port. A port with any non-digit rejects the address; an empty
  // port after the colon gets the default.
  const size_t portColon = authority.rfind(L':');
  std::wstring_view host = authority, port;
  if (portColon != std::wstring_view::npos) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
    for (wchar_t c : port) {
      if (c < L'0' || c > L'9') return std::nullopt;
    }
  }
  if (host.empty()) return std::nullopt;
  while (port.size() > 1 && port.front() == L'0') port.remove_prefix(1);
  origin.host = LowerAscii(host);
  origin.port = port.empty() ? (origin.scheme == L"https" ? L"443" : L"80") : std::wstring(port);
  return origin;
}

}  // namespace

bool IsPageOfOrigin(const std::wstring& documentUrl, const std::wstring& origin) {
  const std::optional<Origin> page = OriginOf(documentUrl);
  const std::optional<Origin> allowed = OriginOf(origin);
  // Both sides must parse, so an origin setting that is not an http(s) origin matches no page.
  return page && allowed && page->scheme == allowed->scheme && page->host == allowed->host &&
         page->port == allowed->port;
}

bool MayOpenInBrowser(const std::wstring& url) {
  const size_t colon = url.find(L':');
  if (colon == std::wstring::npos) return false;
  // Everything before the first colon counts as the scheme; a text without a colon is refused
  // above.
  const std::wstring scheme = LowerAscii(std::wstring_view(url).substr(0, colon));
  return scheme == L"http" || scheme == L"https";
}
