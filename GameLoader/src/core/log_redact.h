// Keeps the player's login token out of the launcher log.
#pragma once
#include <string>

// Replaces the value of every "--token=" switch (up to a blank, quotation
// mark or line end) and of every JSON member "token" by "***". "--tokenLogin="
// and other keys stay as they are; the rest of the line is unchanged.
std::string RedactForLog(const std::string& line);
