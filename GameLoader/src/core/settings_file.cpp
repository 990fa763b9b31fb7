#include "core/settings_file.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <tinyxml.h>

#include "base/text_convert.h"
#include "core/known_folders.h"

namespace {

constexpr char kWindowId[] = "tcwindowid";
constexpr char kLoginSource[] = "loginsource";

// The file holds a root and two short values. Anything far larger is not a
// settings file: TinyXML would build a tree of all of it.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
// TinyXML recurses once per element level (352 bytes of stack a level on x64,
// 160 on i686), so a deep file would overflow the stack. Every element it
// enters starts at a '<' of its own: a file with at most this many '<' nests
// no deeper, whatever markup hides them, and costs at most 180 KB of the
// 1 MiB stack.
constexpr size_t kMaxSettingsAngleBrackets = 512;

// TinyXML steps over a UTF-8 lead byte's whole sequence before it looks for
// the text's end, so from the last byte it may read three bytes past it.
constexpr size_t kParsePadding = 4;

enum class Load { kMissing, kUnreadable, kLoaded };

// TinyXML would open the file by its narrow name, which cannot carry a
// profile path outside the ANSI code page: the file is opened here by its
// wide path.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// At most `limit` + 1 bytes of the file, so a longer one shows as such.
std::optional<std::string> ReadAtMost(const std::wstring& path, size_t limit) {
  UniqueFile file(_wfopen(path.c_str(), L"rb"));
  if (!file) return std::nullopt;
  std::string text(limit + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const size_t read = std::fread(text.data() + got, 1, text.size() - got, file.get());
    if (read == 0) break;
    got += read;
  }
  if (std::ferror(file.get())) return std::nullopt;
  text.resize(got);
  return text;
}

// As TinyXML reads a file: CR LF and a lone CR become LF.
std::string WithLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

// One read of the file, the bounds checked, then parsed.
Load LoadDocument(TiXmlDocument& document, const std::wstring& path) {
  if (!PathFileExistsW(path.c_str())) return Load::kMissing;
  const std::optional<std::string> text = ReadAtMost(path, kMaxSettingsBytes);
  if (!text || text->size() > kMaxSettingsBytes) return Load::kUnreadable;
  if (static_cast<size_t>(std::count(text->begin(), text->end(), '<')) > kMaxSettingsAngleBrackets) {
    return Load::kUnreadable;
  }
  std::string parsed = WithLineFeeds(*text);
  parsed.append(kParsePadding, '\0');
  document.Parse(parsed.c_str());
  return document.Error() ? Load::kUnreadable : Load::kLoaded;
}

// Text mode, as TinyXML writes by name: line ends become CR LF.
bool SaveDocument(const TiXmlDocument& document, const std::wstring& path) {
  std::FILE* file = _wfopen(path.c_str(), L"w");
  if (!file) return false;
  const bool written = document.SaveFile(file);
  return std::fclose(file) == 0 && written;
}

bool SaveElement(const std::wstring& path, const char* name, const std::wstring& value) {
  TiXmlDocument document;
  TiXmlElement* root = nullptr;
  switch (LoadDocument(document, path)) {
    case Load::kMissing:
      root = new TiXmlElement("settings");
      document.LinkEndChild(root);
      break;
    case Load::kUnreadable:
      return false;  // left as it is, never repaired
    case Load::kLoaded:
      root = document.RootElement();
      if (!root) return false;
      break;
  }
  TiXmlElement* element = root->FirstChildElement(name);
  if (element) {
    element->Clear();
  } else {
    element = new TiXmlElement(name);
    root->LinkEndChild(element);
  }
  element->LinkEndChild(new TiXmlText(base::WideToUtf8(value).c_str()));
  return SaveDocument(document, path);
}

// The element's text ("" without one), when the root holds the element.
std::optional<std::wstring> ElementText(const TiXmlElement* root, const char* name) {
  const TiXmlElement* element = root ? root->FirstChildElement(name) : nullptr;
  if (!element) return std::nullopt;
  if (const TiXmlNode* first = element->FirstChild()) {
    // Stored as UTF-8, so read back as UTF-8: non-ASCII values survive.
    if (const TiXmlText* text = first->ToText()) return base::Utf8ToWide(text->ValueStr().c_str());
  }
  return std::wstring();
}

bool ReadElement(const std::wstring& path, const char* name, std::wstring& value) {
  TiXmlDocument document;
  if (LoadDocument(document, path) != Load::kLoaded) return false;
  const std::optional<std::wstring> text = ElementText(document.RootElement(), name);
  if (!text) return false;
  if (!text->empty()) value = *text;
  return true;
}

}  // namespace

std::wstring GetSettingsFilePath() {
  std::wstring folder = GetLocalAppDataDir() + L"\\Tarno_Center";
  if (!PathFileExistsW(folder.c_str())) CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\setting.xml";
}

bool SaveWindowId(const std::wstring& path, std::wstring value) { return SaveElement(path, kWindowId, value); }
bool SaveLoginSource(const std::wstring& path, std::wstring value) { return SaveElement(path, kLoginSource, value); }
bool ReadWindowId(const std::wstring& path, std::wstring& value) { return ReadElement(path, kWindowId, value); }
bool ReadLoginSource(const std::wstring& path, std::wstring& value) { return ReadElement(path, kLoginSource, value); }

LauncherSettings ReadLauncherSettings(const std::wstring& path) {
  TiXmlDocument document;
  if (LoadDocument(document, path) != Load::kLoaded) return {};
  const TiXmlElement* root = document.RootElement();
  return {ElementText(root, kWindowId), ElementText(root, kLoginSource)};
}
