// The address of the platform's game page with the player's values in its
// query. No system calls here.
#pragma once
#include <string>

struct PageQuery {
  std::wstring fileParam;  // from the install registry: written as it stands
  std::wstring token;
  std::wstring source;
  std::wstring tcext;
  std::wstring tokenLogin;
};

// `origin` + "/client/index/" + `gameCode`.
std::wstring GamePageBase(const std::wstring& origin, const std::wstring& gameCode);

// The base, then "?fileparam=" (or "&fileparam=" when the base has a query)
// with the file parameter, even empty; then "&token=", "&source=", "&tcext="
// and "&tokenLogin=", each only with a non-empty value.
std::wstring BuildGamePageUrl(const std::wstring& pageBase, const PageQuery& query);

// A value from the command line or the page: "&", "#", blanks and control
// characters percent-encoded so that they cannot add or cut page parameters.
// "%" stays, so values the platform already encoded pass unchanged.
std::wstring EncodePageQueryValue(const std::wstring& value);
