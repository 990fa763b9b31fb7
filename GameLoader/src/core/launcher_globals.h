// Process-wide handles that the entry point sets up for the windows.
#pragma once
#include <windows.h>

extern HINSTANCE g_hInstance;
// Signalled when the kill-and-wait task has ended; never closed.
extern HANDLE g_hKillDoneEvent;
