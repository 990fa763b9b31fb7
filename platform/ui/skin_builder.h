// Turns skin XML (UTF-8) into a control tree. The Window element's attributes
// and the Font elements go to the host; every other element becomes a control
// of its class, with unknown classes asked of the factory.
#pragma once

#include <memory>
#include <string_view>

#include "control.h"
#include "control_host.h"
#include "notify.h"

namespace ui {

// Null when the text is not XML, its root is not a Window element, or it
// holds no control.
std::unique_ptr<Control> BuildSkinTree(std::string_view xml, ControlHost& host, ControlFactory* factory);

// A new control of a built-in class ("VerticalLayout", "Button", ...), or null.
std::unique_ptr<Control> CreateBuiltInControl(std::wstring_view className);

// Applies a Window element attribute; false when unknown or malformed.
bool ApplyWindowAttribute(WindowAttributes& attributes, std::wstring_view name, std::wstring_view value);

}  // namespace ui
