// The zhengu_pc launch text check with its log lines and its error box.
#pragma once

#include <string>

// Writes the check's lines to the debug log; a refusal also shows the error box
// (modal on the calling thread) before it returns false.
bool checkFields(const std::string& launchText);
