// Writing the report: UTF-8 text to standard output, as wide text when that is
// a console (so paths and the platform's messages show whatever the code page).
#pragma once

#include <string>

void WriteOut(const std::string& utf8);
