// Whole numbers of JSON answers and launch parameters as decimal text, without
// cutting them to 32 bits (no Windows call).
#pragma once

#include <string>

#include "cJSON.h"

// The number's integer part (towards zero) as 64-bit decimal text; values
// beyond the 64-bit range give its nearest end, NaN gives "0".
std::string IntegerText(double value);

// IntegerText of a number item; "" for anything else (NULL included).
std::string JsonIntegerText(const cJSON* item);
