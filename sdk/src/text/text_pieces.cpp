/*
 * Splits delimited texts into pieces and cuts a piece into a key and a value.
 */
#include "text/text_pieces.h"

std::vector<std::string> SplitPieces(std::string_view text, char delimiter) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(delimiter, start);
    if (end == std::string_view::npos) end = text.size();
    pieces.emplace_back(text.substr(start, end - start));
    // The start moves past the delimiter. Example: "a,,b," gives "a", "" and "b".
    start = end + 1;
  }
  return pieces;
}

std::optional<std::pair<std::string, std::string>> CutAtFirstEquals(std::string_view piece) {
  const size_t equals = piece.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return std::make_pair(std::string(piece.substr(0, equals)), std::string(piece.substr(equals + 1)));
}
