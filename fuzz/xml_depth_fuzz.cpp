// The launcher's depth check against TinyXML itself: for every text, the check
// with a bound of n accepts exactly when the tree TinyXML builds from the text
// (padded as the launcher parses it) nests its elements at most n deep - so a
// text it accepts at 32 never makes TinyXML recurse deeper than 32 elements.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "core/xml_depth.h"

namespace {

// The deepest element of the tree (the root element is 1), walked without
// recursion.
size_t ElementDepth(const TiXmlNode& document) {
  size_t deepest = 0;
  std::vector<std::pair<const TiXmlNode*, size_t>> pending{{&document, 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
      if (!child->ToElement()) continue;
      if (depth + 1 > deepest) deepest = depth + 1;
      pending.emplace_back(child, depth + 1);
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Texts refused at 32 are parsed too; past this size TinyXML's recursion
  // could outgrow the fuzzer's own stack.
  if (size > 8192) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string padded = text;
  padded.append(kXmlParsePadding, '\0');
  TiXmlDocument document;
  document.Parse(padded.c_str());
  const size_t depth = ElementDepth(document);

  if (!XmlNestingWithin(text, depth)) __builtin_trap();
  if (depth > 0 && XmlNestingWithin(text, depth - 1)) __builtin_trap();
  if (XmlNestingWithin(text, 32) != (depth <= 32)) __builtin_trap();
  return 0;
}
