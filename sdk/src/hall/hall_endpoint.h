// The QQ Game hall's side of the link, as text rules: its port, the request
// path and the one notice the library acts on. No Windows call.
#pragma once

#include <optional>
#include <string>

// The port a launch text "port" value names: read like std::stoi (leading
// blanks, a sign, the leading digits; "1234abc" is 1234), but never throwing,
// and only 1..65535 counts. Empty otherwise.
std::optional<int> ReadHallPort(const std::string& text);

// The openid as a path segment: bytes outside the unreserved set
// (letters, digits, "-", ".", "_", "~") become %XX, so hex ids stay as they are.
std::string HallPathSegment(const std::string& openid);

// "http://127.0.0.1:<port>/websocket/<segment of openid>".
std::string HallUrl(const std::string& portText, const std::string& openid);

// Exactly the 19 bytes {"cmd":"pay_close"}: the hall closed its pay dialog.
bool IsPayCloseNotice(const std::string& text);
