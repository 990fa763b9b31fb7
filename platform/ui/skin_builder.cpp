/*
 * Builds a control tree from skin XML parsed with TinyXML. The Window element's attributes go into
 * the host's WindowAttributes, Font elements into the host's fonts, and the first other child
 * element that can be built becomes the root, built recursively. Each element's class name selects
 * a built-in control or else the factory's, and its attributes are applied in document order
 * before its children are added. Names and values are converted from UTF-8 to wide strings for the
 * parsers.
 */
#include "skin_builder.h"

#include <string>

#include <tinyxml.h>

#include "base/text_convert.h"
#include "button.h"
#include "container.h"
#include "label.h"
#include "progress.h"
#include "web_browser.h"

namespace ui {
namespace {

// TinyXML's names and values: UTF-8 C strings, null when absent.
std::wstring Widen(const char* text) { return text ? base::Utf8ToWide(text) : std::wstring(); }

// Unknown attributes are ignored; a missing, malformed or non-positive size keeps 12, a malformed
// id leaves no id, and malformed flags read as false.
void AddFont(const TiXmlElement& element, ControlHost& host) {
  FontSpec spec;
  std::optional<int> id;
  bool isDefault = false;
  for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    const std::wstring name = Widen(a->Name()), value = Widen(a->Value());
    if (name == L"name") {
      spec.face = value;
    } else if (name == L"size") {
      if (auto v = ParseInt(value); v && *v > 0) spec.size = *v;
    } else if (name == L"id") {
      id = ParseInt(value);
    } else if (name == L"default") {
      isDefault = ParseBool(value).value_or(false);
    } else if (name == L"bold") {
      spec.bold = ParseBool(value).value_or(false);
    } else if (name == L"underline") {
      spec.underline = ParseBool(value).value_or(false);
    } else if (name == L"italic") {
      spec.italic = ParseBool(value).value_or(false);
    }
  }
  host.AddFont(id, spec, isDefault);
}

std::unique_ptr<Control> BuildControl(const TiXmlElement& element, ControlFactory* factory) {
  const std::wstring className = Widen(element.Value());
  std::unique_ptr<Control> control = CreateBuiltInControl(className);
  // The factory's raw pointer is taken into ownership here.
  if (!control && factory) control.reset(factory->CreateControl(className));
  if (!control) return nullptr;  // an unknown class is skipped with its children
  for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
    // The result is ignored, so an unknown or malformed attribute never stops the build.
    control->SetAttribute(Widen(a->Name()), Widen(a->Value()));
  }
  // Only containers get children; child elements of any other control are dropped.
  if (auto* container = dynamic_cast<Container*>(control.get())) {
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
      // A child that cannot be built is left out without failing its parent.
      if (auto built = BuildControl(*child, factory)) container->Add(std::move(built));
    }
  }
  return control;
}

}  // namespace

std::unique_ptr<Control> CreateBuiltInControl(std::wstring_view className) {
  // Class names match case-sensitively, and "Text" builds the same Label as "Label".
  if (className == L"Control") return std::make_unique<Control>();
  if (className == L"Container") return std::make_unique<Container>();
  if (className == L"VerticalLayout") return std::make_unique<VerticalLayout>();
  if (className == L"HorizontalLayout") return std::make_unique<HorizontalLayout>();
  if (className == L"TabLayout") return std::make_unique<TabLayout>();
  if (className == L"Label" || className == L"Text") return std::make_unique<Label>();
  if (className == L"Button") return std::make_unique<Button>();
  if (className == L"Progress") return std::make_unique<Progress>();
  if (className == L"WebBrowser") return std::make_unique<WebBrowserControl>();
  return nullptr;
}

bool ApplyWindowAttribute(WindowAttributes& attributes, std::wstring_view name, std::wstring_view value) {
  if (name == L"size") {
    auto v = ParseSize(value);
    // A malformed value leaves the field unchanged and answers false.
    if (!v) return false;
    attributes.size = v;
  } else if (name == L"caption") {
    auto v = ParseRect(value);
    if (!v) return false;
    attributes.caption = *v;
  } else if (name == L"sizebox") {
    auto v = ParseRect(value);
    if (!v) return false;
    attributes.sizeBox = *v;
  } else if (name == L"mininfo") {
    auto v = ParseSize(value);
    if (!v) return false;
    attributes.minInfo = v;
  } else if (name == L"maxinfo") {
    auto v = ParseSize(value);
    if (!v) return false;
    attributes.maxInfo = v;
  } else if (name == L"roundcorner") {
    auto v = ParseSize(value);
    if (!v) return false;
    attributes.roundCorner = *v;
  } else {
    return false;  // shadow and the like only change the looks
  }
  return true;
}

std::unique_ptr<Control> BuildSkinTree(std::string_view xml, ControlHost& host, ControlFactory* factory) {
  TiXmlDocument document;
  // TinyXML needs a NUL-terminated string, which a string_view does not promise, hence the copy.
  const std::string text(xml);
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) return nullptr;
  const TiXmlElement* window = document.RootElement();
  if (!window || std::string_view(window->Value()) != "Window") return nullptr;
  // Window attributes reach the host even when no root is built later, and which of them were
  // rejected is not checked.
  for (const TiXmlAttribute* a = window->FirstAttribute(); a; a = a->Next()) {
    ApplyWindowAttribute(host.Attributes(), Widen(a->Name()), Widen(a->Value()));
  }
  std::unique_ptr<Control> root;
  for (const TiXmlElement* child = window->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const std::string_view name = child->Value();
    if (name == "Font") {
      // Font elements count wherever they stand among the children, also after the root.
      AddFont(*child, host);
    } else if (name == "Image" || name == "Default" || name == "Style") {
      // Shared image and style definitions: our skins name their images directly.
    } else if (!root) {
      // Only the first element that builds becomes the root; an element whose class is unknown
      // leaves the slot to the next one, and control elements after the root are skipped.
      root = BuildControl(*child, factory);
    }
  }
  return root;
}

}  // namespace ui
