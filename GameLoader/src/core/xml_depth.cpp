#include "core/xml_depth.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// Each step below follows the TinyXML 2.6.2 function named in its comment
// (with its defaults: white space condensed, encoding found from the text).
// A position of kFail stands for the null pointer TinyXML returns; whatever
// ends in one unwinds the whole parse, so no element is entered after it.

namespace {

constexpr size_t kFail = std::string_view::npos;

bool IsAsciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// TiXmlBase::IsWhiteSpace in the C locale.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// TiXmlBase::IsAlpha / IsAlphaNum: every byte from 127 up is a letter.
bool IsAlpha(unsigned char c) { return c >= 127 || IsAsciiAlpha(c); }
bool IsAlphaNum(unsigned char c) { return c >= 127 || IsAsciiAlpha(c) || IsAsciiDigit(c); }

// TiXmlBase::utf8ByteTable.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

enum class NodeKind { kNone, kDeclaration, kComment, kCdata, kUnknown, kElement };

class TinyXmlReading {
 public:
  TinyXmlReading(std::string_view text, size_t maxDepth) : text_(text), maxDepth_(maxDepth) {}

  // TiXmlDocument::Parse, with TiXmlElement::Parse and ReadValue unrolled
  // into a loop over a stack of open elements.
  bool Within() {
    if (At(0) == 0) return true;
    if (Byte(0) == 0xEF && Byte(1) == 0xBB && Byte(2) == 0xBF) {
      utf8_ = true;
      encodingKnown_ = true;
    }
    size_t p = SkipWhiteSpace(0);
    while (p != kFail && At(p) != 0) {
      if (!open_.empty()) {  // ReadValue: text, the end tag, or a child node
        if (At(p) != '<') {
          p = ParseText(p);
          p = SkipWhiteSpace(p);
          continue;
        }
        if (Equal(p, "</")) {
          p = CloseElement(p);
          p = SkipWhiteSpace(p);
          continue;
        }
      }
      switch (Identify(p)) {
        case NodeKind::kNone:
          return true;
        case NodeKind::kElement:
          p = OpenElement(p);
          if (p == kOverDepth) return false;
          break;
        case NodeKind::kDeclaration:
          p = ParseDeclaration(p);
          break;
        case NodeKind::kComment:
          p = ParseComment(p);
          break;
        case NodeKind::kCdata:
          p = ParseCdata(p);
          break;
        case NodeKind::kUnknown:
          p = ParseUnknown(p);
          break;
      }
      p = SkipWhiteSpace(p);
    }
    return true;
  }

 private:
  static constexpr size_t kOverDepth = kFail - 1;

  char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  unsigned char Byte(size_t i) const { return static_cast<unsigned char>(At(i)); }

  // TiXmlBase::StringEqual (false where TinyXML would assert on the end).
  bool Equal(size_t p, std::string_view tag, bool ignoreCase = false) const {
    if (At(p) == 0) return false;
    for (size_t k = 0; k < tag.size(); ++k) {
      const char c = At(p + k);
      if (c == 0) return false;
      if (ignoreCase ? AsciiLower(c) != AsciiLower(tag[k]) : c != tag[k]) return false;
    }
    return true;
  }

  // TiXmlBase::SkipWhiteSpace.
  size_t SkipWhiteSpace(size_t p) const {
    if (p == kFail || At(p) == 0) return kFail;
    while (At(p) != 0) {
      if (utf8_ && Byte(p) == 0xEF &&
          ((Byte(p + 1) == 0xBB && Byte(p + 2) == 0xBF) || (Byte(p + 1) == 0xBF && Byte(p + 2) == 0xBE) ||
           (Byte(p + 1) == 0xBF && Byte(p + 2) == 0xBF))) {
        p += 3;
      } else if (IsWhiteSpace(At(p))) {
        ++p;
      } else {
        break;
      }
    }
    return p;
  }

  // TiXmlBase::ReadName.
  size_t ReadName(size_t p, std::string_view* name) const {
    const size_t start = p;
    if (At(p) == 0 || !(IsAlpha(Byte(p)) || At(p) == '_')) return kFail;
    while (At(p) != 0 && (IsAlphaNum(Byte(p)) || At(p) == '_' || At(p) == '-' || At(p) == '.' || At(p) == ':')) ++p;
    *name = text_.substr(start, p - start);
    return p;
  }

  // TiXmlBase::GetEntity; `value` (when given) gets the character as a
  // single-byte encoding stores it.
  size_t GetEntity(size_t p, std::string* value) const {
    if (At(p + 1) == '#' && At(p + 2) != 0) {
      const bool hex = At(p + 2) == 'x';
      if (hex && At(p + 3) == 0) return kFail;
      size_t q = hex ? p + 3 : p + 2;  // strchr for ';'
      while (At(q) != 0 && At(q) != ';') ++q;
      if (At(q) == 0) return kFail;
      const size_t end = q;
      uint32_t ucs = 0;
      uint32_t mult = 1;
      const char stop = hex ? 'x' : '#';
      for (--q; At(q) != stop; --q) {
        const char c = At(q);
        uint32_t digit;
        if (IsAsciiDigit(c)) {
          digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
          digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
          digit = c - 'A' + 10;
        } else {
          return kFail;
        }
        ucs += mult * digit;
        mult *= hex ? 16 : 10;
      }
      if (value) *value += static_cast<char>(ucs);
      return end + 1;
    }
    static constexpr struct {
      std::string_view text;
      char character;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& entity : kEntities) {
      if (Equal(p, entity.text)) {
        if (value) *value += entity.character;
        return p + entity.text.size();
      }
    }
    return p + 1;  // a lone '&' is dropped
  }

  // TiXmlBase::GetChar.
  size_t GetChar(size_t p, std::string* value) const {
    const size_t length = utf8_ ? Utf8SequenceLength(Byte(p)) : 1;
    if (length == 1) {
      if (At(p) == '&') return GetEntity(p, value);
      if (value) *value += At(p);
      return p + 1;
    }
    for (size_t i = 0; i < length && At(p + i) != 0; ++i) {
      if (value) *value += At(p + i);
    }
    return p + length;
  }

  // TiXmlBase::ReadText up to endTag, its white space kept (values) or
  // condensed (text between tags).
  size_t ReadText(size_t p, std::string_view endTag, bool condense, std::string* value) const {
    if (condense) p = SkipWhiteSpace(p);
    while (p != kFail && At(p) != 0 && !Equal(p, endTag)) {
      if (condense && IsWhiteSpace(At(p))) {
        ++p;
      } else {
        p = GetChar(p, condense ? nullptr : value);
      }
    }
    if (p != kFail && At(p) != 0) p += endTag.size();
    return p != kFail && At(p) != 0 ? p : kFail;
  }

  // TiXmlNode::Identify.
  NodeKind Identify(size_t p) const {
    p = SkipWhiteSpace(p);
    if (p == kFail || At(p) != '<') return NodeKind::kNone;
    if (Equal(p, "<?xml", true)) return NodeKind::kDeclaration;
    if (Equal(p, "<!--")) return NodeKind::kComment;
    if (Equal(p, "<![CDATA[")) return NodeKind::kCdata;
    if (Equal(p, "<!")) return NodeKind::kUnknown;
    if (IsAlpha(Byte(p + 1)) || At(p + 1) == '_') return NodeKind::kElement;
    return NodeKind::kUnknown;
  }

  // TiXmlAttribute::Parse.
  size_t ParseAttribute(size_t p, std::string_view* name, std::string* value) const {
    p = SkipWhiteSpace(p);
    if (p == kFail) return kFail;
    p = ReadName(p, name);
    if (p == kFail || At(p) == 0) return kFail;
    p = SkipWhiteSpace(p);
    if (p == kFail || At(p) != '=') return kFail;
    p = SkipWhiteSpace(p + 1);
    if (p == kFail) return kFail;
    if (At(p) == '\'' || At(p) == '"') {
      const char quote[] = {At(p), '\0'};
      return ReadText(p + 1, std::string_view(quote, 1), false, value);
    }
    while (At(p) != 0 && !IsWhiteSpace(At(p)) && At(p) != '/' && At(p) != '>') {
      if (At(p) == '\'' || At(p) == '"') return kFail;
      if (value) *value += At(p);
      ++p;
    }
    return p;
  }

  // TiXmlElement::Parse up to the end of its start tag. Returns the position
  // after "/>" (a complete empty element) or after ">" (the element now open);
  // kOverDepth when the element lies deeper than allowed.
  size_t OpenElement(size_t p) {
    if (open_.size() + 1 > maxDepth_) return kOverDepth;
    p = SkipWhiteSpace(SkipWhiteSpace(p) + 1);
    std::string_view name;
    p = ReadName(p, &name);
    if (p == kFail || At(p) == 0) return kFail;
    std::unordered_set<std::string_view> attributes;
    for (;;) {
      p = SkipWhiteSpace(p);
      if (p == kFail) return kFail;
      if (At(p) == '/') return At(p + 1) == '>' ? p + 2 : kFail;
      if (At(p) == '>') {
        open_.push_back(name);
        return p + 1;
      }
      std::string_view attribute;
      p = ParseAttribute(p, &attribute, nullptr);
      if (p == kFail || At(p) == 0) return kFail;
      if (!attributes.insert(attribute).second) return kFail;  // a repeated attribute
    }
  }

  // The end of TiXmlElement::Parse once ReadValue stopped at "</".
  size_t CloseElement(size_t p) {
    const std::string_view name = open_.back();
    if (!Equal(p + 2, name)) return kFail;  // ReadName never gives an empty name
    p = SkipWhiteSpace(p + 2 + name.size());
    if (p == kFail || At(p) != '>') return kFail;
    open_.pop_back();
    return p + 1;
  }

  // TiXmlText::Parse of text between tags.
  size_t ParseText(size_t p) const {
    p = ReadText(p, "<", true, nullptr);
    return p != kFail && At(p) != 0 ? p - 1 : kFail;
  }

  // TiXmlText::Parse of a CDATA section.
  size_t ParseCdata(size_t p) const {
    p += 9;  // "<![CDATA["
    while (At(p) != 0 && !Equal(p, "]]>")) ++p;
    return ReadText(p, "]]>", false, nullptr);
  }

  // TiXmlComment::Parse.
  size_t ParseComment(size_t p) const {
    p += 4;  // "<!--"
    while (At(p) != 0 && !Equal(p, "-->")) ++p;
    return At(p) != 0 ? p + 3 : p;
  }

  // TiXmlUnknown::Parse: DOCTYPE, processing instructions and the like end at
  // the first '>'.
  size_t ParseUnknown(size_t p) const {
    ++p;
    while (At(p) != 0 && At(p) != '>') ++p;
    return At(p) == '>' ? p + 1 : p;
  }

  // TiXmlDeclaration::Parse, and the encoding the document takes from the
  // first one at its top level.
  size_t ParseDeclaration(size_t p) {
    const bool setsEncoding = open_.empty() && !encodingKnown_;
    std::string encoding;
    bool closed = false;
    p += 5;  // "<?xml"
    while (p != kFail && At(p) != 0) {
      if (At(p) == '>') {
        ++p;
        closed = true;
        break;
      }
      p = SkipWhiteSpace(p);
      if (p == kFail) break;
      std::string_view name;
      if (Equal(p, "version", true) || Equal(p, "standalone", true)) {
        p = ParseAttribute(p, &name, nullptr);
      } else if (Equal(p, "encoding", true)) {
        encoding.clear();
        p = ParseAttribute(p, &name, &encoding);
      } else {
        while (At(p) != 0 && At(p) != '>' && !IsWhiteSpace(At(p))) ++p;
      }
    }
    if (!closed) p = kFail;  // the text ended inside it
    if (setsEncoding) {
      encodingKnown_ = true;
      const std::string_view value(encoding.c_str());  // read as a C string
      std::string lower;
      for (const char c : value.substr(0, 5)) lower += AsciiLower(c);
      utf8_ = value.empty() || lower.starts_with("utf-8") || lower.starts_with("utf8");
    }
    return p;
  }

  const std::string_view text_;
  const size_t maxDepth_;
  bool utf8_ = false;
  bool encodingKnown_ = false;
  std::vector<std::string_view> open_;  // names of the open elements, outermost first
};

}  // namespace

bool XmlNestingWithin(std::string_view text, size_t maxDepth) { return TinyXmlReading(text, maxDepth).Within(); }
