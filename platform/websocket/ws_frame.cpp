/*
 * Turns payloads into masked client frames, and turns the server's byte stream back into whole
 * messages and control items. EncodeClientFrame, ClosePayload and CloseAnswerCode build what is
 * sent. ParseFrame reads one frame from the front of a byte view, and FrameReader wraps it: Append
 * adds received bytes to a buffer, and Next is called until it gives Kind::None. Each Next call
 * joins fragments, checks text as UTF-8 and enforces the message bound. A failure is latched:
 * after it, Append drops input and every Next repeats the same Failed code.
 */
#include "ws_frame.h"

namespace qows {
namespace {

// Opcodes 0x8 to 0xF have bit 3 set; of those, only Close, Ping and Pong pass IsKnown.
bool IsControl(Opcode opcode) { return (static_cast<uint8_t>(opcode) & 0x8) != 0; }

// Accepts only 0x0-0x2 and 0x8-0xA, so any other opcode makes ParseFrame report Invalid.
bool IsKnown(uint8_t opcode) { return opcode <= 0x2 || (opcode >= 0x8 && opcode <= 0xA); }

}  // namespace

std::string EncodeClientFrame(Opcode opcode, std::string_view payload, const std::array<uint8_t, 4>& mask) {
  std::string out;
  // 14 covers the largest header: two bytes, eight length bytes and the four mask bytes.
  out.reserve(payload.size() + 14);
  // FIN is always set, so this never emits a fragment.
  out += static_cast<char>(0x80 | static_cast<uint8_t>(opcode));
  const uint64_t size = payload.size();
  // Every length byte carries 0x80, the mask bit; a 300-byte payload gives 0xFE (126 with the mask
  // bit), then 0x01 0x2C.
  if (size < 126) {
    out += static_cast<char>(0x80 | size);
  } else if (size <= 0xFFFF) {
    out += static_cast<char>(0x80 | 126);
    out += static_cast<char>(size >> 8);
    out += static_cast<char>(size);
  } else {
    out += static_cast<char>(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(size >> shift);
  }
  for (uint8_t m : mask) out += static_cast<char>(m);
  // Byte i is XORed with mask[i % 4], so applying the same step again restores the payload.
  for (size_t i = 0; i < payload.size(); ++i) out += static_cast<char>(payload[i] ^ mask[i % 4]);
  return out;
}

std::string ClosePayload(uint16_t code) {
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

uint16_t CloseAnswerCode(std::string_view closePayload) {
  // An empty close payload carries no code and is answered with 1000.
  if (closePayload.empty()) return kCloseNormal;
  if (closePayload.size() == 1) return kCloseProtocolError;
  const auto code = static_cast<uint16_t>((static_cast<uint8_t>(closePayload[0]) << 8) |
                                          static_cast<uint8_t>(closePayload[1]));
  const bool sendable = (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
                        (code >= 3000 && code <= 4999);
  // A payload carrying 1005 or 2000 is answered with 1000, while 4000 is echoed back.
  return sendable ? code : kCloseNormal;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t code = 0;
    // 0xC0 and 0xC1 fall to the final branch because any two-byte form they start is overlong;
    // 0xF5 and above would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off at the end of text is rejected rather than read past the end.
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0 (overlong), ED A0 80 to 0xD800 (a surrogate) and F4 90 80 80 to
    // 0x110000, and each is rejected.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

FrameParse ParseFrame(std::string_view bytes, size_t maxPayload, Frame& frame, size_t& consumed) {
  if (bytes.size() < 2) return FrameParse::NeedMore;
  const auto b0 = static_cast<uint8_t>(bytes[0]);
  const auto b1 = static_cast<uint8_t>(bytes[1]);
  if ((b0 & 0x70) != 0 || !IsKnown(b0 & 0x0F)) return FrameParse::Invalid;  // no extension was agreed
  const bool fin = (b0 & 0x80) != 0;
  const auto opcode = static_cast<Opcode>(b0 & 0x0F);
  const bool masked = (b1 & 0x80) != 0;

  size_t at = 2;
  uint64_t size = b1 & 0x7F;
  // 126 means a 16-bit length follows and 127 a 64-bit one, both big-endian; the result is
  // NeedMore until those bytes have arrived.
  if (size == 126 || size == 127) {
    const size_t width = size == 126 ? 2 : 8;
    if (bytes.size() < at + width) return FrameParse::NeedMore;
    size = 0;
    for (size_t i = 0; i < width; ++i) size = (size << 8) | static_cast<uint8_t>(bytes[at + i]);
    at += width;
    if (width == 8 && (size >> 63) != 0) return FrameParse::Invalid;
  }
  if (IsControl(opcode) && (!fin || size > 125)) return FrameParse::Invalid;
  // Checked from the header alone, so an oversized frame fails before its payload has to be
  // buffered.
  if (size > maxPayload) return FrameParse::TooBig;

  std::array<uint8_t, 4> mask{};
  if (masked) {
    if (bytes.size() < at + 4) return FrameParse::NeedMore;
    for (size_t i = 0; i < 4; ++i) mask[i] = static_cast<uint8_t>(bytes[at + i]);
    at += 4;
  }
  // Compared as a remainder so that at + size cannot overflow for a huge 64-bit length.
  if (bytes.size() - at < size) return FrameParse::NeedMore;

  frame.fin = fin;
  frame.masked = masked;
  frame.opcode = opcode;
  frame.payload.assign(bytes.substr(at, static_cast<size_t>(size)));
  if (masked) {
    for (size_t i = 0; i < frame.payload.size(); ++i) frame.payload[i] = static_cast<char>(frame.payload[i] ^ mask[i % 4]);
  }
  consumed = at + static_cast<size_t>(size);
  return FrameParse::Done;
}

void FrameReader::Append(std::string_view bytes) {
  if (failed_ != 0) return;
  // Drops the consumed front only once it is at least half the buffer: with 100 bytes held and
  // readAt_ at 60, the 60 bytes are erased before appending.
  if (readAt_ > 0 && readAt_ * 2 >= buffer_.size()) {
    buffer_.erase(0, readAt_);
    readAt_ = 0;
  }
  buffer_.append(bytes);
}

Incoming FrameReader::Fail(uint16_t code) {
  // Clearing frees the held bytes, and a nonzero failed_ makes every later Next call return this
  // same item.
  failed_ = code;
  buffer_.clear();
  readAt_ = 0;
  message_.clear();
  Incoming item;
  item.kind = Incoming::Kind::Failed;
  item.failCode = code;
  return item;
}

Incoming FrameReader::Next() {
  if (failed_ != 0) return Fail(failed_);
  for (;;) {
    Frame frame;
    size_t consumed = 0;
    const std::string_view pending = std::string_view(buffer_).substr(readAt_);
    // A fragment may not take the message past the bound (checked again below
    // for small frames, so that a ping between fragments always fits).
    const size_t room = maxMessage_ - (inMessage_ ? message_.size() : 0);
    switch (ParseFrame(pending, room < 125 ? 125 : room, frame, consumed)) {
      case FrameParse::NeedMore: return {};
      case FrameParse::Invalid: return Fail(kCloseProtocolError);
      case FrameParse::TooBig: return Fail(kCloseTooBig);
      case FrameParse::Done: break;
    }
    // The frame's bytes are not consumed here, but the reader is failed, so they are never read
    // again.
    if (frame.masked) return Fail(kCloseProtocolError);
    if (!IsControl(frame.opcode) && frame.payload.size() > room) return Fail(kCloseTooBig);
    readAt_ += consumed;
    // Emptying the buffer whenever everything is consumed keeps Append's erase rare.
    if (readAt_ == buffer_.size()) {
      buffer_.clear();
      readAt_ = 0;
    }

    Incoming item;
    switch (frame.opcode) {
      case Opcode::Ping:
      case Opcode::Pong:
      case Opcode::Close:
        item.kind = frame.opcode == Opcode::Ping   ? Incoming::Kind::Ping
                    : frame.opcode == Opcode::Pong ? Incoming::Kind::Pong
                                                   : Incoming::Kind::Close;
        item.payload = std::move(frame.payload);
        return item;
      case Opcode::Text:
      case Opcode::Binary:
        if (inMessage_) return Fail(kCloseProtocolError);  // a new message inside a fragmented one
        // The first fragment only records the opcode and payload, and the loop goes on to read the
        // frames that follow.
        if (!frame.fin) {
          inMessage_ = true;
          messageOpcode_ = frame.opcode;
          message_ = std::move(frame.payload);
          continue;
        }
        // An unfragmented text frame is whole, so it is checked as it stands.
        if (frame.opcode == Opcode::Text && !IsValidUtf8(frame.payload)) return Fail(kCloseInvalidData);
        item.kind = Incoming::Kind::Message;
        item.opcode = frame.opcode;
        item.payload = std::move(frame.payload);
        return item;
      case Opcode::Continuation:
        if (!inMessage_) return Fail(kCloseProtocolError);
        message_ += frame.payload;
        if (!frame.fin) continue;
        inMessage_ = false;
        // Text is checked only once the message is whole, because a fragment may split a
        // multi-byte sequence.
        if (messageOpcode_ == Opcode::Text && !IsValidUtf8(message_)) return Fail(kCloseInvalidData);
        item.kind = Incoming::Kind::Message;
        item.opcode = messageOpcode_;
        item.payload = std::move(message_);
        // Cleared after the move so that the next fragmented message starts empty.
        message_.clear();
        return item;
    }
    return Fail(kCloseProtocolError);
  }
}

}  // namespace qows
