// Plain text helpers without system calls.
#pragma once
#include <string>

// Replaces every occurrence of `from` by `to`, scanning on after the inserted
// text so it is never searched again. An empty `from` changes nothing.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to);

// The install folder from an uninstall "DisplayIcon" value: "/" turned into
// "\", cut after the last "\" (kept); a value without one is returned whole.
std::wstring InstallDirFromDisplayIcon(std::wstring displayIcon);
