// Parsers that turn a game's launch text into the channel data text, a pair
// text "k=v&k=v" (no Windows call). All texts are UTF-8.
#pragma once

#include <string>
#include <vector>

// QQ Game hall and 360 game box: every blank-separated token, the part after
// "extraInfo:" for a token of ten or more characters that holds it, with ":"
// made "=" and "," made "&", joined by "&".
std::string parseExtraInfo(const std::string& launchText);

// Blank-separated key=value tokens (a channel client's launch): the tokens, with the percent-decoded, comma-separated
// pairs of the "ext" token in place of the token itself; "dlldir" is dropped at
// both levels. Later keys replace earlier ones; keys keep the place of their
// first appearance.
std::string ParseLaunchTokens(const std::string& launchText);

// The blank-separated tokens, empty ones included.
std::vector<std::string> SplitBySpace(const std::string& text);

// "%" with two hexadecimal digits becomes that byte, "+" a blank; everything
// else (a "%" without two digits too) is copied.
std::string UrlDecode(const std::string& text);

// The platform's PC client: every "--key=value" token as key=UrlDecode(value),
// in order, duplicates kept, joined by "&". Other tokens are ignored.
std::string ParseDashArgs(const std::string& launchText);

// The text without its NUL bytes.
std::string removeNULCharacters(const std::string& text);

// Only the first "server_id=" of a pair text is looked at: renamed to newKey
// (which ends in "=") when it starts the text or follows "&", otherwise the
// text stays as it is.
std::string ChangeServerIdKey(const std::string& text, const std::string& newKey);
