// The launcher's own folder and the user's well-known folders, without a
// trailing backslash; empty when the system cannot tell.
#pragma once
#include <string>

std::wstring GetModuleDir();
std::wstring GetDesktopDir();
std::wstring GetProgramFilesX86Dir();
std::wstring GetLocalAppDataDir();
