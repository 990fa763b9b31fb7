// Decimal text of JSON numbers that stand for whole values (ids, balances), no
// Windows call.
#pragma once

#include <string>

// The value truncated toward zero, in decimal, without a 32-bit cut
// (3000000000 stays 3000000000). Values beyond the 64-bit range keep all their
// integral digits; NaN gives "0".
std::string TruncatedIntegerText(double value);
