// ShellExecuteW for the rare paths that open a page or a file: shell32 is
// looked up when first needed (base/system_library.h), so loading the library
// does not load it.
#pragma once

#include <windows.h>

// ShellExecuteW of shell32.dll. When shell32 or the function cannot be had:
// SE_ERR_DLLNOTFOUND, a failure as ShellExecuteW reports one.
HINSTANCE ShellExecuteFromSystem(HWND window, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                                 const wchar_t* folder, int show);
