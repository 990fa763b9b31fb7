#include "core/settings_file.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "core/code_page.h"
#include "core/known_folders.h"
#include "core/xml_depth.h"

namespace {

constexpr char kWindowId[] = "tcwindowid";
constexpr char kLoginSource[] = "loginsource";

// The file holds a root and its elements; anything nested far deeper is not a
// settings file, and TinyXML's parser would recurse through it to a stack overflow.
constexpr size_t kMaxSettingsDepth = 32;

// TinyXML would open the file by its narrow name, which cannot carry a
// profile path outside the ANSI code page: the file is opened here by its
// wide path and TinyXML reads or writes the open stream.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

bool LoadDocument(TiXmlDocument& document, const std::wstring& path) {
  UniqueFile file(_wfopen(path.c_str(), L"rb"));
  return file && document.LoadFile(file.get());
}

// Text mode, as TinyXML writes by name: line ends become CR LF.
bool SaveDocument(const TiXmlDocument& document, const std::wstring& path) {
  std::FILE* file = _wfopen(path.c_str(), L"w");
  if (!file) return false;
  const bool written = document.SaveFile(file);
  return std::fclose(file) == 0 && written;
}

// True when the file exists and nests deeper than a settings file ever does:
// it is then treated as an unreadable file, before TinyXML sees it.
bool NestedTooDeep(const std::wstring& path) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return false;
  std::string text;
  char buffer[64 * 1024];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  std::fclose(file);
  return !XmlNestingWithin(text, kMaxSettingsDepth);
}

bool SaveElement(const std::wstring& path, const char* name, const std::wstring& value) {
  TiXmlDocument document;
  TiXmlElement* root = nullptr;
  if (!PathFileExistsW(path.c_str())) {
    root = new TiXmlElement("settings");
    document.LinkEndChild(root);
  } else {
    // A file that cannot be read is left as it is, never repaired.
    if (NestedTooDeep(path) || !LoadDocument(document, path)) return false;
    root = document.RootElement();
    if (!root) return false;
  }
  TiXmlElement* element = root->FirstChildElement(name);
  if (element) {
    element->Clear();
  } else {
    element = new TiXmlElement(name);
    root->LinkEndChild(element);
  }
  element->LinkEndChild(new TiXmlText(UnicodeToMultiByte(CP_UTF8, value).c_str()));
  return SaveDocument(document, path);
}

bool ReadElement(const std::wstring& path, const char* name, std::wstring& value) {
  if (NestedTooDeep(path)) return false;
  TiXmlDocument document;
  if (!LoadDocument(document, path)) return false;
  const TiXmlElement* root = document.RootElement();
  if (!root) return false;
  const TiXmlElement* element = root->FirstChildElement(name);
  if (!element) return false;
  if (const TiXmlNode* first = element->FirstChild()) {
    // Stored as UTF-8, so read back as UTF-8: non-ASCII values survive.
    if (const TiXmlText* text = first->ToText()) value = Utf8ToUnicode(text->ValueStr());
  }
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
