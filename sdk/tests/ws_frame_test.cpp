// The WebSocket client's pure parts: digest, handshake and frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sha1.h"
#include "ws_frame.h"
#include "ws_handshake.h"

namespace {

using qows::Incoming;
using Kind = qows::Incoming::Kind;

// Writes each of the 20 digest bytes as two lower-case hex digits, giving the 40-character form
// the expected digests use.
std::string Hex(const std::array<uint8_t, 20>& digest) {
  std::string out;
  char two[3];
  for (uint8_t b : digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// A server frame: never masked.
std::string ServerFrame(bool fin, uint8_t opcode, const std::string& payload) {
  // Builds the frame a server would send: the first byte is the FIN bit 0x80 or'd with the opcode,
  // the second holds the length with the mask bit clear, and no masking key follows.
  std::string out;
  out += static_cast<char>((fin ? 0x80 : 0) | opcode);
  // Picks the shortest length form. Below 126 the length fits the second byte. Up to 0xFFFF the
  // marker 126 is followed by two big-endian bytes, so 300 gives 7E 01 2C. Above that, 127 is
  // followed by eight big-endian bytes.
  if (payload.size() < 126) {
    out += static_cast<char>(payload.size());
  } else if (payload.size() <= 0xFFFF) {
    out += static_cast<char>(126);
    out += static_cast<char>(payload.size() >> 8);
    out += static_cast<char>(payload.size() & 0xFF);
  } else {
    out += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((uint64_t{payload.size()} >> shift) & 0xFF);
  }
  return out + payload;
}

// Drains the reader until Next reports None, meaning it needs more bytes. A Failed item is kept as
// the last entry and ends the loop, so tests see the fault without looping on a failed reader.
std::vector<Incoming> ReadAll(qows::FrameReader& reader) {
  std::vector<Incoming> items;
  for (;;) {
    Incoming item = reader.Next();
    if (item.kind == Kind::None) break;
    const bool failed = item.kind == Kind::Failed;
    items.push_back(std::move(item));
    if (failed) break;
  }
  return items;
}

// The lengths sit around the 64-byte block. 55 bytes plus the 0x80 byte and the 8-byte length fill
// one block exactly, while 56 and 64 bytes force a second block for the padding.
TEST(Sha1, MatchesPublishedDigestsAcrossPaddingBoundaries) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(qows::Sha1(c.input)), c.digest) << c.input.size() << " bytes";
}

// Base64 of 4 bytes leaves one byte over and pads with two '='. 5 bytes leave two over and pad
// with one. 6 bytes fill two groups of three and need no padding.
TEST(Handshake, AcceptValueAndBase64FollowTheProtocolExample) {
  EXPECT_EQ(qows::AcceptValueFor("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
  const uint8_t bytes[] = {'f', 'o', 'o', 'b', 'a', 'r'};
  EXPECT_EQ(qows::Base64Encode(bytes, 4), "Zm9vYg==");
  EXPECT_EQ(qows::Base64Encode(bytes, 5), "Zm9vYmE=");
  EXPECT_EQ(qows::Base64Encode(bytes, 6), "Zm9vYmFy");
}

// rfind at position 0 tests that the request begins with the request line. The header lines may
// come in any order, and the blank line must end the request.
TEST(Handshake, UpgradeRequestCarriesKeyVersionAndPath) {
  qows::WsAddress address;
  ASSERT_TRUE(qows::ParseWsAddress("http://127.0.0.1:4321/websocket/ab12", address));
  const std::string request = qows::BuildUpgradeRequest(address, "KEY==");
  EXPECT_EQ(request.rfind("GET /websocket/ab12 HTTP/1.1\r\n", 0), 0u);
  for (const char* line : {"Host: 127.0.0.1:4321\r\n", "Upgrade: websocket\r\n", "Connection: Upgrade\r\n",
                           "Sec-WebSocket-Key: KEY==\r\n", "Sec-WebSocket-Version: 13\r\n"}) {
    EXPECT_NE(request.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(request.substr(request.size() - 4), "\r\n\r\n");
}

// Without a port the ws scheme gives 80, a missing path becomes "/", and a query stays in the
// path. Refused: the https scheme, ports outside 1..65535 or with non-digits, an empty host, and a
// path with a blank or CR LF, which would break the request line or add a header line.
TEST(Handshake, AddressesAreReadOrRefused) {
  const struct {
    const char* url;
    bool ok;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"http://127.0.0.1:1234/websocket/x", true, "127.0.0.1", 1234, "/websocket/x"},
      {"ws://localhost/a?b=c", true, "localhost", 80, "/a?b=c"},
      {"http://127.0.0.1:9", true, "127.0.0.1", 9, "/"},
      {"https://127.0.0.1:1/", false, "", 0, ""},
      {"http://127.0.0.1:0/", false, "", 0, ""},
      {"http://127.0.0.1:65536/", false, "", 0, ""},
      {"http://127.0.0.1:12a/", false, "", 0, ""},
      {"http://:80/", false, "", 0, ""},
      {"http://127.0.0.1:80/a b", false, "", 0, ""},
      {"http://127.0.0.1:80/a\r\nX: y", false, "", 0, ""},
      {"127.0.0.1:80/", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    qows::WsAddress address;
    ASSERT_EQ(qows::ParseWsAddress(c.url, address), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
    EXPECT_EQ(address.path, c.path);
  }
}

// CheckUpgradeAnswer returns Incomplete until the blank line ending the head has arrived. It then
// requires exactly status 101, an Upgrade header, an upgrade token in the Connection list and the
// Accept value derived from the key. Header names and tokens match in any letter case, and an
// extension that was not asked for is refused.
TEST(Handshake, ServerAnswersAreCheckedBeforeTheLinkCountsAsOpen) {
  const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
  const std::string good = "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n";
  const struct {
    const char* name;
    std::string answer;
    qows::UpgradeAnswer expected;
  } cases[] = {
      {"accepted", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + good + "\r\n",
       qows::UpgradeAnswer::Accepted},
      {"header case and list", "HTTP/1.1 101 OK\r\nupgrade: WebSocket\r\nconnection: keep-alive, upgrade\r\n" + good + "\r\n",
       qows::UpgradeAnswer::Accepted},
      {"head not complete", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n", qows::UpgradeAnswer::Incomplete},
      {"wrong accept", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Accept: AAAAAAAAAAAAAAAAAAAAAAAAAAA=\r\n\r\n",
       qows::UpgradeAnswer::Refused},
      {"no accept", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
       qows::UpgradeAnswer::Refused},
      {"not 101", "HTTP/1.1 403 Forbidden\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + good + "\r\n",
       qows::UpgradeAnswer::Refused},
      {"1010 is not 101", "HTTP/1.1 1010 X\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + good + "\r\n",
       qows::UpgradeAnswer::Refused},
      {"no upgrade", "HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\n" + good + "\r\n",
       qows::UpgradeAnswer::Refused},
      {"extension we did not ask for",
       "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + good +
           "Sec-WebSocket-Extensions: permessage-deflate\r\n\r\n",
       qows::UpgradeAnswer::Refused},
      {"endless head", "HTTP/1.1 101 Switching Protocols\r\n" + std::string(qows::kMaxUpgradeAnswer, 'x'),
       qows::UpgradeAnswer::Refused},
  };
  // A head that grows past kMaxUpgradeAnswer without its blank line is Refused rather than
  // Incomplete, so the caller's buffer stays bounded while it waits.
  for (const auto& c : cases) {
    size_t head = 0;
    EXPECT_EQ(qows::CheckUpgradeAnswer(c.answer, key, head), c.expected) << c.name;
  }

  // Frames right behind the head stay for the frame reader.
  const std::string answer = cases[0].answer + ServerFrame(true, 0x1, "hi");
  // head comes back as the offset just past the blank line, so answer.substr(head) is what the
  // frame reader must be fed.
  size_t head = 0;
  ASSERT_EQ(qows::CheckUpgradeAnswer(answer, key, head), qows::UpgradeAnswer::Accepted);
  EXPECT_EQ(answer.substr(head), ServerFrame(true, 0x1, "hi"));
}

// Expected header sizes include the 4 mask bytes: 2 + 4 = 6 up to 125 bytes, 2 + 2 + 4 = 8 from
// 126 to 65535, and 2 + 8 + 4 = 14 from 65536 on.
TEST(FrameEncoder, MasksEveryFrameAndPicksTheLengthForm) {
  const std::array<uint8_t, 4> mask{0x12, 0x34, 0x56, 0x78};
  const struct {
    size_t size;
    size_t headerSize;  // with the 4 mask bytes
  } cases[] = {{0, 6}, {125, 6}, {126, 8}, {65535, 8}, {65536, 14}};
  for (const auto& c : cases) {
    std::string payload(c.size, '\0');
    for (size_t i = 0; i < c.size; ++i) payload[i] = static_cast<char>('a' + i % 26);
    const std::string wire = qows::EncodeClientFrame(qows::Opcode::Text, payload, mask);
    ASSERT_EQ(wire.size(), c.headerSize + c.size) << c.size;
    // 0x81 is the FIN bit plus opcode 1 (text), so each encoded message is a single final frame.
    EXPECT_EQ(static_cast<uint8_t>(wire[0]), 0x81);
    EXPECT_TRUE(static_cast<uint8_t>(wire[1]) & 0x80) << "mask bit";
    if (c.size > 0) {
      // XOR with the non-zero mask changes the bytes, so the wire must differ from the plain
      // payload.
      EXPECT_NE(wire.substr(c.headerSize), payload) << "payload goes masked";
    }

    qows::Frame frame;
    size_t consumed = 0;
    // ParseFrame reads the client frame back under a 1 MiB bound and unmasks it. The round trip
    // must give back the payload and consume the whole wire.
    ASSERT_EQ(qows::ParseFrame(wire, 1 << 20, frame, consumed), qows::FrameParse::Done);
    EXPECT_EQ(consumed, wire.size());
    EXPECT_TRUE(frame.masked);
    EXPECT_EQ(frame.payload, payload);
  }
  // The close payload carries the code as two big-endian bytes: 1000 is 0x03E8.
  EXPECT_EQ(qows::ClosePayload(1000), std::string("\x03\xE8", 2));
}

TEST(FrameReader, JoinsFragmentsAndKeepsControlFramesApart) {
  // The stream opens a text message in three fragments with a ping after the first. Then come a
  // binary frame, an empty pong, and a close with code 1000 and a reason.
  const std::string stream = ServerFrame(false, 0x1, "{\"cmd\":") + ServerFrame(true, 0x9, "ping!") +
                             ServerFrame(false, 0x0, "\"pay_") + ServerFrame(true, 0x0, "close\"}") +
                             ServerFrame(true, 0x2, std::string("\x00\x01", 2)) + ServerFrame(true, 0xA, "") +
                             ServerFrame(true, 0x8, "\x03\xE8" "bye");
  // Whole, and byte by byte: the same items.
  for (size_t chunk : {stream.size(), size_t{1}, size_t{3}}) {
    // The reader keeps partial frames between Append calls. Feeding the stream whole, by single
    // bytes or by threes must therefore yield the same five items.
    qows::FrameReader reader(1024);
    std::vector<Incoming> items;
    for (size_t at = 0; at < stream.size(); at += chunk) {
      reader.Append(std::string_view(stream).substr(at, chunk));
      for (auto& item : ReadAll(reader)) items.push_back(std::move(item));
    }
    // Five items, not seven: the three fragments join into one message. The ping comes out first
    // because the message is complete only with its final fragment.
    ASSERT_EQ(items.size(), 5u) << "chunk " << chunk;
    EXPECT_EQ(items[0].kind, Kind::Ping);
    EXPECT_EQ(items[0].payload, "ping!");
    EXPECT_EQ(items[1].kind, Kind::Message);
    EXPECT_EQ(items[1].opcode, qows::Opcode::Text);
    EXPECT_EQ(items[1].payload, R"({"cmd":"pay_close"})");
    EXPECT_EQ(items[2].kind, Kind::Message);
    EXPECT_EQ(items[2].opcode, qows::Opcode::Binary);
    EXPECT_EQ(items[2].payload, std::string("\x00\x01", 2));
    EXPECT_EQ(items[3].kind, Kind::Pong);
    EXPECT_EQ(items[4].kind, Kind::Close);
    EXPECT_EQ(items[4].payload, "\x03\xE8" "bye");
  }
}

TEST(FrameReader, ReadsSixteenAndSixtyFourBitLengths) {
  const std::string medium(300, 'm'), large(70000, 'L');
  // The bound of 100000 admits the 70000-byte payload, which needs the 64-bit length form, while
  // 300 bytes use the 16-bit form.
  qows::FrameReader reader(100000);
  reader.Append(ServerFrame(true, 0x1, medium) + ServerFrame(true, 0x1, large));
  const auto items = ReadAll(reader);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].payload, medium);
  EXPECT_EQ(items[1].payload, large);
}

TEST(FrameReader, FailsTheStreamOnProtocolFaultsAndOversizedMessages) {
  // Length marker 127 followed by a 64-bit length whose top bit is set.
  const std::string tooLong64 = std::string("\x81\x7F\x80\x00\x00\x00\x00\x00\x00\x01", 10);
  // Each stream breaks one rule. 0xC1 sets a reserved bit, and opcode 3 is unassigned. Server
  // frames must be unmasked. Control frames must be final and at most 125 bytes. A continuation
  // needs an open message, and a new message may not start inside one.
  const struct {
    const char* name;
    std::string stream;
    uint16_t code;
  } cases[] = {
      {"reserved bit", std::string("\xC1\x01x", 3), qows::kCloseProtocolError},
      {"unknown opcode", std::string("\x83\x01x", 3), qows::kCloseProtocolError},
      {"continuation without a start", ServerFrame(true, 0x0, "x"), qows::kCloseProtocolError},
      {"new message inside a fragmented one", ServerFrame(false, 0x1, "a") + ServerFrame(true, 0x1, "b"),
       qows::kCloseProtocolError},
      {"fragmented control frame", ServerFrame(false, 0x9, "p"), qows::kCloseProtocolError},
      {"control frame over 125 bytes", ServerFrame(true, 0x9, std::string(126, 'p')), qows::kCloseProtocolError},
      {"masked server frame", std::string("\x81\x81\x01\x02\x03\x04x", 7), qows::kCloseProtocolError},
      {"64-bit length with the top bit", tooLong64, qows::kCloseProtocolError},
      {"one frame over the bound", ServerFrame(true, 0x1, std::string(65, 'x')), qows::kCloseTooBig},
      {"fragments over the bound",
       ServerFrame(false, 0x1, std::string(40, 'x')) + ServerFrame(true, 0x0, std::string(25, 'x')),
       qows::kCloseTooBig},
  };
  for (const auto& c : cases) {
    // With a bound of 64 bytes, 65 bytes are too big, whether in one frame or summed over the
    // fragments 40 + 25. Size faults give kCloseTooBig, and every other fault gives
    // kCloseProtocolError.
    qows::FrameReader reader(64);
    reader.Append(c.stream);
    const auto items = ReadAll(reader);
    ASSERT_FALSE(items.empty()) << c.name;
    EXPECT_EQ(items.back().kind, Kind::Failed) << c.name;
    EXPECT_EQ(items.back().failCode, c.code) << c.name;
    // Nothing more comes out of a failed stream.
    reader.Append(ServerFrame(true, 0x1, "later"));
    // A failed reader stays failed: later well-formed input still yields Failed.
    EXPECT_EQ(reader.Next().kind, Kind::Failed) << c.name;
  }

  // Exactly at the bound is fine, and a ping between fragments always fits.
  qows::FrameReader reader(64);
  // 60 + 4 bytes equal the bound exactly. The 100-byte ping between the fragments does not count
  // toward the message, so two items come out.
  reader.Append(ServerFrame(false, 0x1, std::string(60, 'x')) + ServerFrame(true, 0x9, std::string(100, 'p')) +
                ServerFrame(true, 0x0, std::string(4, 'x')));
  const auto items = ReadAll(reader);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, Kind::Ping);
  EXPECT_EQ(items[1].payload.size(), 64u);
}

}  // namespace

namespace {

// Text is held to a stricter rule than IsWellFormedUtf8: overlong forms, encoded surrogates and
// values past U+10FFFF fail here with kCloseInvalidData. The check runs on the joined message, so
// a sequence cut at a fragment boundary passes once the next fragment completes it.
TEST(FrameReader, TextThatIsNotUtf8FailsTheStreamWith1007) {
  const struct {
    const char* name;
    std::string stream;
  } cases[] = {
      {"stray continuation byte", ServerFrame(true, 0x1, "a\x80")},
      {"cut sequence", ServerFrame(true, 0x1, "{\"\xC3")},
      {"overlong slash", ServerFrame(true, 0x1, "\xC0\xAF")},
      {"encoded surrogate", ServerFrame(true, 0x1, "\xED\xA0\x80")},
      {"past U+10FFFF", ServerFrame(true, 0x1, "\xF4\x90\x80\x80")},
      // Each fragment alone is incomplete; only the whole message counts.
      {"fragments that stay broken", ServerFrame(false, 0x1, "\xE4\xBD") + ServerFrame(true, 0x0, "x")},
  };
  for (const auto& c : cases) {
    qows::FrameReader reader(1024);
    reader.Append(c.stream);
    const auto items = ReadAll(reader);
    ASSERT_FALSE(items.empty()) << c.name;
    EXPECT_EQ(items.back().kind, Kind::Failed) << c.name;
    EXPECT_EQ(items.back().failCode, qows::kCloseInvalidData) << c.name;
  }
  // A character split across fragments, and binary messages, are fine.
  qows::FrameReader reader(1024);
  // Binary payloads are not checked, so 0xFF 0xFE passes.
  reader.Append(ServerFrame(false, 0x1, "\xE4\xBD") + ServerFrame(true, 0x0, "\xA0") +
                ServerFrame(true, 0x2, "\xFF\xFE"));
  const auto items = ReadAll(reader);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].payload, "\xE4\xBD\xA0");
  EXPECT_EQ(items[1].payload, "\xFF\xFE");
}

// CloseAnswerCode reads the first two payload bytes as a big-endian code. An empty payload is
// answered with 1000, and a single byte with kCloseProtocolError. 1001 (reason text ignored),
// 1007, 1014 and 4001 are echoed. 1005, 1006, 1015, 999, 0, 2000 and 5000 get 1000 instead.
TEST(CloseAnswer, OnlyCodesThatMayStandInAFrameAreEchoed) {
  const struct {
    std::string payload;
    uint16_t answer;
  } cases[] = {
      {"", 1000},
      {std::string("\x03", 1), qows::kCloseProtocolError},
      {std::string("\x03\xE8", 2), 1000},
      {std::string("\x03\xE9" "bye", 5), 1001},
      {std::string("\x03\xED", 2), 1000},  // 1005: "no code" is never sent
      {std::string("\x03\xEE", 2), 1000},  // 1006: "dropped" is never sent
      {std::string("\x03\xF7", 2), 1000},  // 1015
      {std::string("\x00\x00", 2), 1000},
      {std::string("\x03\xE7", 2), 1000},  // 999
      {std::string("\x03\xEF", 2), 1007},
      {std::string("\x03\xF6", 2), 1014},
      {std::string("\x07\xD0", 2), 1000},  // 2000: reserved
      {std::string("\x0F\xA1", 2), 4001},
      {std::string("\x13\x88", 2), 1000},  // 5000
  };
  for (const auto& c : cases) EXPECT_EQ(qows::CloseAnswerCode(c.payload), c.answer) << c.payload.size();
}

}  // namespace
