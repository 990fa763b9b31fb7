// QOSdk_config.ini read by the library itself when its text (UTF-8, decoded
// from the file's encoding, config_encoding.h) is plain: no control characters
// but tabs, no Unicode blank but the ASCII ones, lines ending in LF or CR LF,
// each line blank, a comment (";" or "#" first), "[name]" or "key=value"
// (blanks around both trimmed; names in ASCII) after the first section line;
// no section twice and no key twice in a section (letter case aside), no value
// starting with a quotation mark or longer than 255 characters, at most 512
// lines that are not blank. In such a text Windows' profile functions and this
// reader give the same answers; any other text is left to them. No Windows
// call.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kPlainIniMaxValue = 255;  // UTF-16 units, as Windows counts
inline constexpr size_t kPlainIniMaxLines = 512;  // bounds the duplicate checks

class PlainIni {
 public:
  // nullopt when the text is not plain.
  static std::optional<PlainIni> Parse(std::string_view text);

  // The value of `key` in `section` (names compared without letter case), or
  // nullptr when the section or the key is missing.
  const std::string* Find(std::string_view section, std::string_view key) const;

 private:
  struct Entry {
    size_t section;  // index into sections_
    std::string key;
    std::string value;
  };
  std::vector<std::string> sections_;
  std::vector<Entry> entries_;
};
