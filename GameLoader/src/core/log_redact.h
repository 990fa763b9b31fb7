// Keeps the player's login token out of the launcher log.
#pragma once
#include <string>

// Replaces the value of every "--token=" switch and of every JSON member
// "token" (also when the name is written with escapes, "\u0074oken", or
// comments stand before the value, as the JSON reader allows) by "***". A
// switch's value runs to the end of the line: one argument may hold blanks,
// tabs, quotation marks or line breaks. "--tokenLogin=" and other keys stay
// as they are. CR and LF are written as \r and \n, so that a logged value can
// never start a line of its own.
std::string RedactForLog(const std::string& line);
