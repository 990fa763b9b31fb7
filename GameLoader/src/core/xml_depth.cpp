#include "core/xml_depth.h"

namespace {

// Index just past `terminator` at or after from, or the text's end.
size_t After(std::string_view text, size_t from, std::string_view terminator) {
  const size_t found = text.find(terminator, from);
  return found == std::string_view::npos ? text.size() : found + terminator.size();
}

}  // namespace

bool XmlNestingWithin(std::string_view text, size_t maxDepth) {
  size_t depth = 0;
  size_t i = 0;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      i = After(text, i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = After(text, i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = After(text, i + 2, "?>");
    } else if (rest.starts_with("<!")) {
      i = After(text, i + 2, ">");
    } else if (rest.starts_with("</")) {
      if (depth > 0) --depth;
      i = After(text, i + 2, ">");
    } else {
      // A start tag: find its end outside quoted attribute values.
      size_t j = i + 1;
      char quote = 0;
      while (j < text.size() && (quote != 0 || text[j] != '>')) {
        if (quote != 0) {
          if (text[j] == quote) quote = 0;
        } else if (text[j] == '"' || text[j] == '\'') {
          quote = text[j];
        }
        ++j;
      }
      const bool empty = j < text.size() && text[j - 1] == '/';
      if (!empty && ++depth > maxDepth) return false;
      i = j < text.size() ? j + 1 : text.size();
    }
  }
  return true;
}
