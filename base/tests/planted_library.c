/* A DLL of a name no system folder has, built beside base_tests.exe: the
 * system-DLL loader's tests plant it where the ordinary search finds it. */
#include <windows.h>

__declspec(dllexport) void PlantedEntry(void) {}
