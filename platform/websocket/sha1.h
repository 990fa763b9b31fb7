// SHA-1 digest (FIPS 180-4); used only for the WebSocket handshake check.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qows {

std::array<uint8_t, 20> Sha1(std::string_view data);

}  // namespace qows
