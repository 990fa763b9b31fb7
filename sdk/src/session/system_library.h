// Functions of Windows DLLs that only a rare path of the library calls: each
// is looked up when first needed, from the system folder only (never the
// search path), so loading the library does not load its DLL.
#pragma once

#include <windows.h>

// ShellExecuteW of shell32.dll. When shell32 or the function cannot be had:
// SE_ERR_DLLNOTFOUND, a failure as ShellExecuteW reports one.
HINSTANCE ShellExecuteFromSystem(HWND window, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                                 const wchar_t* folder, int show);
