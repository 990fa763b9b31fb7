// How deeply TinyXML 2.6.2 would nest the elements of a text, found without
// building its tree (no system call): TinyXML recurses once per level, so a
// file nested thousands deep would end the launcher by stack overflow before
// any check of ours.
#pragma once
#include <cstddef>
#include <string_view>

// TinyXML steps over a UTF-8 lead byte's whole sequence before it looks for
// the text's end, so from the last byte it may read three bytes past it. The
// text is parsed followed by this many NUL bytes; the check reads it so too.
inline constexpr size_t kXmlParsePadding = 4;

// True when parsing text (followed by kXmlParsePadding NUL bytes) with
// TiXmlDocument::Parse enters no element more than maxDepth elements deep
// (the root is depth 1, an empty element counts as its own level). The text is
// read step by step as TinyXML reads it - where each declaration, processing
// instruction, comment, CDATA section, DOCTYPE, quoted value, entity and
// UTF-8 sequence ends, which encoding applies, and the first fault, after
// which TinyXML enters no further element - so the answer is TinyXML's own.
bool XmlNestingWithin(std::string_view text, size_t maxDepth);
