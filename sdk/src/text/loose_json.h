// Reading the loose JSON object that some launchers pass after
// "--parameters=" (no Windows call).
#pragma once

#include <string>

// The text from start through the "}" that closes the first brace level, or ""
// when start lies beyond the end or that brace never closes.
std::string ExtractBraceBlock(const std::string& text, size_t start);

// The text unchanged when cJSON accepts it; otherwise a copy with quotation
// marks around bare keys of the outer object and around bare values at any
// depth (every bare value becomes a string). The copy is not parsed again.
std::string FixJsonQuotes(const std::string& text);
