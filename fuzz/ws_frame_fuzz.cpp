// The WebSocket reader and handshake check over arbitrary server bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ws_frame.h"
#include "ws_handshake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The first byte picks the chunk size, so frames also arrive cut apart.
  const size_t chunk = 1 + data[0] % 64;
  qows::FrameReader reader(1024);
  for (size_t at = 0; at < input.size(); at += chunk) {
    reader.Append(input.substr(at, chunk));
    for (;;) {
      const qows::Incoming item = reader.Next();
      if (item.kind == qows::Incoming::Kind::None || item.kind == qows::Incoming::Kind::Failed) break;
      if (item.kind == qows::Incoming::Kind::Message && item.payload.size() > 1024) __builtin_trap();
    }
  }

  size_t head = 0;
  if (qows::CheckUpgradeAnswer(input, "dGhlIHNhbXBsZSBub25jZQ==", head) == qows::UpgradeAnswer::Accepted &&
      head > input.size()) {
    __builtin_trap();
  }
  qows::WsAddress address;
  if (qows::ParseWsAddress(input, address) && (address.host.empty() || address.port == 0)) __builtin_trap();
  return 0;
}
