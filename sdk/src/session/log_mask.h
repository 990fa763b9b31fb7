// Hides the values of secret keys in a log line (no Windows call). Recognised
// forms: k=v (pairs and --switches), "k":"v" (JSON, also \"k\":\"v\" inside an
// escaped JSON text), k:v. Around the = or : and before the value may stand
// whatever a JSON reader skips there (blanks, tabs, line breaks, any control
// character). Keys match as the library's readers compare names: in any letter
// case, also when written with JSON escapes ("\u0074oken") or percent-encoded
// (pairs inside an encoded value: ext=a%3D1%26sign%3Dabc), and up to a NUL
// ("token\u0000x" is token to cJSON). JSON text nested in strings is read at
// every level of escaping, whatever escapes each level uses (\" or \u0022,
// \\ or \u005c), down to the last level that holds an escape; the levels
// together are read in at most 64 times the line's length, and a line that
// would need more is masked from its first escape on. The key must stand
// alone (not the tail of a longer name); its whole value becomes "***",
// everything else is kept. An unquoted value runs on past blanks until the
// next pair or switch, and as far as the reader that takes it reads: after a
// JSON member's name to the next , ; } ] or ", after a bare name to the next &
// (and after a bare name's colon, the hall's "k:v,k:v", also to the next ,);
// a pair standing inside a JSON string ends with that string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string MaskSecrets(const std::string& line);

// The same, with more keys (lower case) masked where their value is text: a
// pair's or switch's value (k=v) and a quoted one ("k":"v", k:"v"). A bare
// value after a colon is kept: the platform's answers use some of these names
// for numbers of their own ("code":0), and so do the library's own lines.
std::string MaskSecrets(const std::string& line, const std::vector<std::string_view>& moreKeys);

// A platform answer as the log shows it: its scrambled data (member "d") is
// masked too, as the request's scrambled "p" is. The scrambling has no key, so
// whatever the data holds could be restored from the log.
std::string MaskScrambledAnswer(const std::string& answer);
