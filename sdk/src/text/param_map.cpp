/*
 * Fills a ParamMap from a pair text, cutting each "&" piece at its first "=".
 */
#include "text/param_map.h"

#include "text/text_pieces.h"

ParamMap::ParamMap(const std::string& pairText) {
  for (const std::string& piece : SplitPieces(pairText, '&')) {
    if (auto pair = CutAtFirstEquals(piece)) entries_[pair->first] = pair->second;
  }
}
