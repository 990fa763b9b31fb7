// Whole numbers of JSON answers and launch parameters as decimal text, without
// cutting them to 32 bits, and the 32-bit integers an answer's code must be
// (no Windows call).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cJSON.h"

// The number's integer part (towards zero) as 64-bit decimal text; values
// beyond the 64-bit range give its nearest end, NaN gives "0".
std::string IntegerText(double value);

// IntegerText of a number item; "" for anything else (NULL included).
std::string JsonIntegerText(const cJSON* item);

// A number item whose value is a whole number within 32 bits; nothing for any
// other item (0.9 and 1e10 included: no rounding, no saturation).
std::optional<int32_t> Int32Value(const cJSON* item);

// The same for a JSON number as written: "1e-999" is not 0, though it reads
// as 0.0, and "5.0" or "2e3" are whole numbers. Nothing for text that is not a
// JSON number.
std::optional<int32_t> Int32FromNumberText(std::string_view text);

// The leading decimal number of a text, as a channel's client library takes
// its ids: 0 for an empty text; else leading blanks and a sign allowed, the
// rest after the digits ignored. Nothing when there is no leading number or it
// does not fit 32 bits.
std::optional<int32_t> LeadingInt32(const std::string& text);
