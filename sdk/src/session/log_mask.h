// Hides the values of secret keys in a log line (no Windows call). Recognised
// forms: k=v (pairs and --switches), "k":"v" (JSON, also \"k\":\"v\" inside an
// escaped JSON text), k:v; blanks may stand around the = or :. Keys match in
// any letter case, and also when written with JSON escapes ("\u0074oken") or
// percent-encoded (pairs inside an encoded value: ext=a%3D1%26sign%3Dabc).
// The key must stand alone (not the tail of a longer name); its whole value
// becomes "***" (an unquoted value runs on past blanks until the next pair or
// switch), everything else is kept.
#pragma once

#include <string>

std::string MaskSecrets(const std::string& line);
