// Where a member's value stands in a JSON text (no Windows call). cJSON keeps
// only the double of a number, so "1e-999" and "0" look alike once parsed;
// the text tells them apart.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The value text of the member at `index` (0 for the first) of the object the
// text holds, as cJSON reads the text: up to its first NUL, a UTF-8 byte-order
// mark and every byte up to 32 skipped as white space. Nothing when the text
// is no object or has fewer members.
std::optional<std::string_view> RootMemberText(std::string_view json, size_t index);
