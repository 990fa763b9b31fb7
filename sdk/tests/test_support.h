// Helpers shared by the channel library's unit tests.
#pragma once

#include "temp_folder.h"

// Makes the process's executable folder look like `folder` for code that asks
// GetModuleFileNameW(NULL): not possible in-process, so tests that need another
// program folder copy the test program there and run it (see the scenarios).
