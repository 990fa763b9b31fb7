/*
 * Builds the game page address as a base followed by a query, where each player value except the
 * file parameter passes through a minimal percent-encoder.
 */
#include "page/page_address.h"

namespace {

// Only the characters that would split or cut a query ('&', '#', blank) and control characters are
// encoded; '%', '?' and '=' pass unchanged.
bool NeedsEncoding(wchar_t c) { return c == L'&' || c == L'#' || c == L' ' || c < 0x20 || c == 0x7F; }

void AppendPair(std::wstring& url, const wchar_t* key, const std::wstring& value) {
  // An empty value adds neither its key nor a value.
  if (value.empty()) return;
  url += key;
  url += EncodePageQueryValue(value);
}

}  // namespace

std::wstring GamePageBase(const std::wstring& origin, const std::wstring& gameCode) {
  return origin + L"/client/index/" + gameCode;
}

std::wstring EncodePageQueryValue(const std::wstring& value) {
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring out;
  out.reserve(value.size());
  for (wchar_t c : value) {
    if (!NeedsEncoding(c)) {
      out += c;
      continue;
    }
    out += L'%';
    // Every encoded character is ASCII, so two hex digits are enough: '&' (0x26) becomes %26, and
    // a tab (0x09) becomes %09.
    out += kHex[(c >> 4) & 0xF];
    out += kHex[c & 0xF];
  }
  return out;
}

std::wstring BuildGamePageUrl(const std::wstring& pageBase, const PageQuery& query) {
  std::wstring url = pageBase;
  // fileParam is added raw and always, even when empty: a base without '?' gains "?fileparam=" and
  // then the parameter as it stands.
  url += pageBase.find(L'?') == std::wstring::npos ? L"?fileparam=" : L"&fileparam=";
  url += query.fileParam;
  AppendPair(url, L"&token=", query.token);
  AppendPair(url, L"&source=", query.source);
  AppendPair(url, L"&tcext=", query.tcext);
  AppendPair(url, L"&tokenLogin=", query.tokenLogin);
  return url;
}
