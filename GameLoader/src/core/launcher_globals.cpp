/*
 * Defines the two process-wide handles; both are null until wWinMain stores the instance and
 * creates the manual-reset kill-done event.
 */
#include "core/launcher_globals.h"

HINSTANCE g_hInstance = nullptr;
HANDLE g_hKillDoneEvent = nullptr;
