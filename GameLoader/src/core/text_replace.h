// Plain text helpers without system calls.
#pragma once
#include <string>
#include <string_view>

// Replaces every occurrence of `from` by `to`, scanning on after the inserted
// text so it is never searched again. An empty `from` changes nothing.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to);

// The install folder from an uninstall "DisplayIcon" value: "/" turned into
// "\", cut after the last "\" (kept); a value without one is returned whole.
std::wstring InstallDirFromDisplayIcon(std::wstring displayIcon);

// True for a path that names one place whatever the current drive and folder:
// a drive letter, a colon and a "\" or "/" ("C:\x"), or two separators and a
// name ("\\server\share", "\\?\C:\x"). "x", "\x" and "C:x" are relative.
bool IsAbsolutePath(std::wstring_view path);
