// WebSocket frames, client side: the masked frames we send and the reader of
// the server's byte stream (fragments joined, control frames kept apart).
// No Windows call: the reader is fed outside input and is fuzzed natively.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qows {

enum class Opcode : uint8_t {
  Continuation = 0x0,
  Text = 0x1,
  Binary = 0x2,
  Close = 0x8,
  Ping = 0x9,
  Pong = 0xA,
};

// Close codes we send.
inline constexpr uint16_t kCloseNormal = 1000;
inline constexpr uint16_t kCloseProtocolError = 1002;
inline constexpr uint16_t kCloseInvalidData = 1007;
inline constexpr uint16_t kCloseTooBig = 1009;

// One final frame, masked with the given key (a client must mask every frame).
std::string EncodeClientFrame(Opcode opcode, std::string_view payload, const std::array<uint8_t, 4>& mask);

// The payload of a close frame: the code (big-endian) and nothing else.
std::string ClosePayload(uint16_t code);

// The code to answer a peer's close frame with: the peer's own code when it is
// one that may stand in a close frame (1000-1003, 1007-1014, 3000-4999),
// otherwise 1000. 1005, 1006 and 1015 only describe a close locally and are
// never sent; a payload of one byte is a protocol error.
uint16_t CloseAnswerCode(std::string_view closePayload);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF): what a text message must be.
bool IsValidUtf8(std::string_view text);

// One frame as it came off the wire, payload unmasked.
struct Frame {
  bool fin = false;
  bool masked = false;
  Opcode opcode = Opcode::Continuation;
  std::string payload;
};

enum class FrameParse { NeedMore, Done, Invalid, TooBig };

// Reads one frame from the front of `bytes`. Done: `frame` and `consumed` are
// set. Invalid: reserved bits, unknown opcode, a 64-bit length with the top bit
// set, or a control frame that is fragmented or longer than 125 bytes.
// TooBig: a payload longer than maxPayload (known from the header alone).
FrameParse ParseFrame(std::string_view bytes, size_t maxPayload, Frame& frame, size_t& consumed);

// What the server's stream gives, one item at a time.
struct Incoming {
  enum class Kind { None, Message, Ping, Pong, Close, Failed };
  Kind kind = Kind::None;
  Opcode opcode = Opcode::Text;  // Text or Binary for a message
  std::string payload;           // message, ping/pong data or close payload
  uint16_t failCode = 0;         // Failed: the close code to send
};

class FrameReader {
 public:
  // Bound on a whole message (every fragment together) and on one frame.
  explicit FrameReader(size_t maxMessage) : maxMessage_(maxMessage) {}

  void Append(std::string_view bytes);

  // The next item, or Kind::None when more bytes are needed. A masked frame
  // from the server fails the stream (1002), so does a text message that is
  // not UTF-8 (1007). Once Failed, it stays Failed: the
  // connection is to be closed.
  Incoming Next();

 private:
  Incoming Fail(uint16_t code);

  size_t maxMessage_;
  std::string buffer_;
  size_t readAt_ = 0;
  bool inMessage_ = false;  // a fragmented message has started
  Opcode messageOpcode_ = Opcode::Text;
  std::string message_;
  uint16_t failed_ = 0;
};

}  // namespace qows
