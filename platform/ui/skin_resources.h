// Where skins come from, process-wide: the module whose resources and window
// classes the toolkit uses, the skin zip held in memory (the first one set
// stays for the process) and the folder read when there is no zip.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

namespace ui {

void SetInstance(HINSTANCE instance);
HINSTANCE GetInstance();  // the program's module until one is set
void SetResourceModule(HMODULE module);
HMODULE GetResourceModule();  // the instance unless one is set

// Copies the archive; later calls are ignored once one is set. False when the
// bytes are not a zip archive (nothing is set then).
bool SetSkinZip(const void* bytes, size_t size);
bool HasSkinZip();

void SetResourcePath(std::wstring folder);  // ends in a backslash
std::wstring GetResourcePath();

// The bytes of a resource of the module, or nullopt when it is missing or empty.
std::optional<std::string> LoadResourceBytes(HMODULE module, UINT id, const wchar_t* type);

// A skin file by name ("demo.xml", "images/x.png"): from the memory zip when
// one is set, otherwise from the resource path.
std::optional<std::string> ReadSkinFile(const std::wstring& name);

}  // namespace ui
