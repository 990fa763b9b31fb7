#include "settings_file.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <string>

#include <tinyxml.h>

#include "code_page.h"
#include "known_folders.h"
#include "xml_depth.h"

namespace {

constexpr char kWindowId[] = "tcwindowid";
constexpr char kLoginSource[] = "loginsource";

// The file holds a root and its elements; anything nested far deeper is not a
// settings file, and TinyXML's parser would recurse through it to a stack overflow.
constexpr size_t kMaxSettingsDepth = 32;

// TinyXML opens files by narrow name: the ANSI form of the path.
std::string AnsiPath(const std::wstring& path) { return UnicodeToMultiByte(CP_ACP, path); }

// True when the file exists and nests deeper than a settings file ever does:
// it is then treated as a missing file, before TinyXML sees it.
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
  TiXmlDocument document(AnsiPath(path).c_str());
  TiXmlElement* root = nullptr;
  if (!PathFileExistsW(path.c_str()) || NestedTooDeep(path)) {
    root = new TiXmlElement("settings");
    document.LinkEndChild(root);
  } else {
    // A file that cannot be read is left as it is, never repaired.
    if (!document.LoadFile()) return false;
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
  return document.SaveFile();
}

bool ReadElement(const std::wstring& path, const char* name, std::wstring& value) {
  if (NestedTooDeep(path)) return false;
  TiXmlDocument document(AnsiPath(path).c_str());
  if (!document.LoadFile()) return false;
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
