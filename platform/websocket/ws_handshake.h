// The client side of the WebSocket opening handshake: the address, the upgrade
// request and the check of the server's answer. No Windows call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qows {

// "http://host:port/path" (also ws://); the path keeps its query, "/" when absent.
struct WsAddress {
  std::string host;
  uint16_t port = 80;
  std::string path;
};

// False for another scheme, an empty host, a port outside 1..65535, or bytes in
// the host or path that would change the request's shape (controls, blanks).
bool ParseWsAddress(std::string_view url, WsAddress& out);

std::string Base64Encode(const uint8_t* data, size_t size);

// The value the server must answer in Sec-WebSocket-Accept for the given key.
std::string AcceptValueFor(std::string_view key);

// The GET upgrade request, version 13, without sub-protocol or extensions.
std::string BuildUpgradeRequest(const WsAddress& address, std::string_view key);

enum class UpgradeAnswer { Incomplete, Accepted, Refused };

// Looks at what the server sent so far. Accepted: status 101, "Upgrade:
// websocket", a Connection header naming "upgrade" and the right accept value;
// headerSize is then the length of the answer's head (frames may follow).
// An answer head longer than kMaxUpgradeAnswer is refused.
inline constexpr size_t kMaxUpgradeAnswer = 16 * 1024;
UpgradeAnswer CheckUpgradeAnswer(std::string_view received, std::string_view key, size_t& headerSize);

}  // namespace qows
