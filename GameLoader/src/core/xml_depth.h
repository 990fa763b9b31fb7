// How deeply the elements of an XML text nest, found without parsing it (no
// system call): TinyXML recurses once per level, so a file nested thousands
// deep would end the launcher by stack overflow before any check of ours.
#pragma once
#include <cstddef>
#include <string_view>

// True when no element of text lies more than maxDepth elements deep (the root
// is depth 1). Comments, CDATA, declarations and processing instructions do
// not count, nor do quoted attribute values; an end tag closes one level, an
// empty-element tag (<a/>) none. Broken text is judged as it stands: the
// parser refuses it anyway.
bool XmlNestingWithin(std::string_view text, size_t maxDepth);
