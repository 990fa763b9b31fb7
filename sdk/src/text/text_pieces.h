// Splitting of launch texts and pair texts into pieces (no Windows call).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The pieces a delimited line read yields: two delimiters in a row give an
// empty piece, a final delimiter gives no empty piece after it, the empty
// text gives no piece at all.
std::vector<std::string> SplitPieces(std::string_view text, char delimiter);

// A piece cut at its first "=": key before, value after (which may hold more
// "="). Nothing for a piece without "=".
std::optional<std::pair<std::string, std::string>> CutAtFirstEquals(std::string_view piece);
