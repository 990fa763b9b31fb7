/*
 * Builds the client's side of the opening handshake and checks the server's answer. ParseWsAddress
 * splits a URL into host, port and path, and rejects bytes that would reshape the request.
 * BuildUpgradeRequest writes the GET with the caller's key. CheckUpgradeAnswer is then fed the
 * bytes received so far until it stops returning Incomplete. It compares Sec-WebSocket-Accept with
 * AcceptValueFor(key), which appends kAcceptGuid to the key, hashes the text with Sha1 and
 * Base64-encodes the digest. On Accepted, headerSize marks where frames begin in those same bytes.
 */
#include "ws_handshake.h"

#include <cctype>

#include "sha1.h"

namespace qows {
namespace {

constexpr std::string_view kAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// Casts through unsigned char because std::tolower is undefined for negative char values.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// True when the comma-separated list holds the token (any letter case).
bool ListHasToken(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    // substr with npos takes the rest, so the last item is checked too; "keep-alive, Upgrade"
    // matches "upgrade".
    if (EqualsNoCase(Trim(list.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

bool IsRequestSafe(std::string_view text) {
  for (unsigned char c : text) {
    // Rejects control bytes, space and DEL, any of which could end the request line or start a new
    // header line.
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

bool ParseWsAddress(std::string_view url, WsAddress& out) {
  size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, schemeEnd);
  // Any other scheme, or a URL without "://", is refused.
  if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "ws")) return false;
  std::string_view rest = url.substr(schemeEnd + 3);

  const size_t pathStart = rest.find('/');
  std::string_view authority = rest.substr(0, pathStart);
  std::string_view path = pathStart == std::string_view::npos ? std::string_view("/") : rest.substr(pathStart);

  uint32_t port = 80;
  // The last colon is taken as the port separator: "host:8080" gives port 8080, and "host" keeps
  // 80.
  const size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    // At most five digits keeps the value within uint32_t before the 1..65535 check; "99999"
    // parses and is then refused.
    if (digits.empty() || digits.size() > 5) return false;
    port = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      port = port * 10 + static_cast<uint32_t>(c - '0');
    }
    authority = authority.substr(0, colon);
  }
  if (authority.empty() || port < 1 || port > 65535) return false;
  if (!IsRequestSafe(authority) || !IsRequestSafe(path)) return false;

  out.host.assign(authority);
  out.port = static_cast<uint16_t>(port);
  out.path.assign(path);
  return true;
}

std::string Base64Encode(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Missing trailing bytes count as zero and their digits become '='; "ab" gives 0x616200 and
    // encodes as "YWI=".
    const uint32_t n = (uint32_t{data[i]} << 16) | (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0) |
                       (i + 2 < size ? uint32_t{data[i + 2]} : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < size ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < size ? kDigits[n & 63] : '=';
  }
  return out;
}

std::string AcceptValueFor(std::string_view key) {
  std::string text(key);
  text += kAcceptGuid;
  const auto digest = Sha1(text);
  return Base64Encode(digest.data(), digest.size());
}

std::string BuildUpgradeRequest(const WsAddress& address, std::string_view key) {
  std::string request = "GET " + address.path + " HTTP/1.1\r\n";
  request += "Host: " + address.host + ":" + std::to_string(address.port) + "\r\n";
  request += "Upgrade: websocket\r\n";
  request += "Connection: Upgrade\r\n";
  request += "Sec-WebSocket-Key: ";
  request += key;
  request += "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  return request;
}

UpgradeAnswer CheckUpgradeAnswer(std::string_view received, std::string_view key, size_t& headerSize) {
  const size_t end = received.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    // Without the blank line the answer may still be arriving, unless it is already over the
    // bound.
    return received.size() > kMaxUpgradeAnswer ? UpgradeAnswer::Refused : UpgradeAnswer::Incomplete;
  }
  if (end + 4 > kMaxUpgradeAnswer) return UpgradeAnswer::Refused;
  // Keeping the final CRLF means every line, the last included, is followed by CRLF, so the finds
  // below always succeed.
  std::string_view head = received.substr(0, end + 2);  // every line ends in CRLF

  size_t lineEnd = head.find("\r\n");
  const std::string_view status = head.substr(0, lineEnd);
  // "HTTP/1.1 101" followed by the end or a blank and the reason text.
  if (status.size() < 12 || status.substr(0, 5) != "HTTP/" || status.find(' ') == std::string_view::npos) {
    return UpgradeAnswer::Refused;
  }
  // Takes the three characters after the first space. "HTTP/1.1 101 Switching Protocols" gives
  // "101", while "HTTP/1.1 1010" is refused because the character after the code is not a space.
  const std::string_view code = status.substr(status.find(' ') + 1, 3);
  const size_t afterCode = status.find(' ') + 4;
  if (code != "101" || (afterCode < status.size() && status[afterCode] != ' ')) return UpgradeAnswer::Refused;

  bool upgrade = false, connection = false, accept = false;
  const std::string expected = AcceptValueFor(key);
  head.remove_prefix(lineEnd + 2);
  while (!head.empty()) {
    lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    head.remove_prefix(lineEnd + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return UpgradeAnswer::Refused;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // A repeated header overrides the earlier one, since each match replaces its flag.
    if (EqualsNoCase(name, "Upgrade")) {
      upgrade = EqualsNoCase(value, "websocket");
    } else if (EqualsNoCase(name, "Connection")) {
      connection = ListHasToken(value, "upgrade");
    } else if (EqualsNoCase(name, "Sec-WebSocket-Accept")) {
      // The accept value is compared exactly, letter case included, unlike the header names.
      accept = value == expected;
    } else if (EqualsNoCase(name, "Sec-WebSocket-Extensions") || EqualsNoCase(name, "Sec-WebSocket-Protocol")) {
      return UpgradeAnswer::Refused;  // we asked for neither
    }
  }
  if (!upgrade || !connection || !accept) return UpgradeAnswer::Refused;
  // headerSize includes the blank line, so received.substr(headerSize) holds any frames sent right
  // after the answer.
  headerSize = end + 4;
  return UpgradeAnswer::Accepted;
}

}  // namespace qows
