#include "ws_client.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <array>

#include "ws_frame.h"
#include "ws_handshake.h"

namespace qows {
namespace {

template <size_t N>
std::array<uint8_t, N> RandomBytes() {
  std::array<uint8_t, N> bytes{};
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data(), N, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    // Without the system generator the key still has to change per connection.
    static uint64_t fallback = GetTickCount64() ^ GetCurrentProcessId();
    for (auto& b : bytes) {
      fallback = fallback * 6364136223846793005ULL + 1442695040888963407ULL;
      b = static_cast<uint8_t>(fallback >> 56);
    }
  }
  return bytes;
}

}  // namespace

// Each Poll does bounded work per connection, so the caller's loop gets back to
// its stop check however fast the peer sends.
constexpr size_t kMaxReadPerPoll = 256 * 1024;
// An opening handshake the peer never finishes ends the connection.
constexpr ULONGLONG kHandshakeTimeoutMs = 5000;
// A peer that leaves our bytes unread this long is taken as gone.
constexpr ULONGLONG kSendStallMs = 5000;

class Connection {
 public:
  enum class State { Connecting, Handshaking, Open, Closed };

  Connection(SOCKET socket, WsAddress address, EventHandler handler, void* user)
      : socket_(socket), address_(std::move(address)), handler_(handler), user_(user), reader_(kMaxMessageSize),
        startedAt_(GetTickCount64()) {
    const auto nonce = RandomBytes<16>();
    key_ = Base64Encode(nonce.data(), nonce.size());
  }
  ~Connection() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }

  SOCKET socket() const { return socket_; }
  State state() const { return state_; }
  bool WantsWrite() const { return state_ == State::Connecting || !outgoing_.empty(); }

  void OnConnectResult(bool connected) {
    if (!connected) return Close();
    state_ = State::Handshaking;
    Queue(BuildUpgradeRequest(address_, key_));
    Flush();
  }

  void OnWritable() {
    Flush();
    QueuePong();
  }

  void OnReadable() {
    char chunk[16 * 1024];
    size_t taken = 0;
    while ((state_ == State::Handshaking || state_ == State::Open) && taken < kMaxReadPerPoll) {
      const int got = recv(socket_, chunk, sizeof chunk, 0);
      if (got > 0) {
        taken += static_cast<size_t>(got);
        OnBytes(std::string_view(chunk, static_cast<size_t>(got)));
        continue;
      }
      if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK) break;
      return Close();  // the peer ended the stream, or an error
    }
    QueuePong();
  }

  // Ends a connection whose handshake takes too long or whose peer stopped
  // reading what we send.
  void CheckDeadlines(ULONGLONG now) {
    if ((state_ == State::Connecting || state_ == State::Handshaking) && now - startedAt_ >= kHandshakeTimeoutMs) {
      return Close();
    }
    if (state_ == State::Open && !outgoing_.empty() && now - lastSendProgress_ >= kSendStallMs) Close();
  }

  // Sends a close frame (when open) and reports the close; only the first call counts.
  void Close(uint16_t code = kCloseNormal) {
    if (state_ == State::Closed) return;
    const bool wasOpen = state_ == State::Open;
    state_ = State::Closed;  // first, so that a failing flush does not come back here
    if (wasOpen && outgoing_.empty()) {  // behind unsent bytes a close frame would never leave
      Send(Opcode::Close, ClosePayload(code));
      Flush();
    }
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
    handler_(this, WsEvent::Close, nullptr, user_);
  }

 private:
  void OnBytes(std::string_view bytes) {
    if (state_ == State::Handshaking) {
      handshake_.append(bytes);
      size_t headSize = 0;
      switch (CheckUpgradeAnswer(handshake_, key_, headSize)) {
        case UpgradeAnswer::Incomplete: return;
        case UpgradeAnswer::Refused: return Close();
        case UpgradeAnswer::Accepted: break;
      }
      state_ = State::Open;
      reader_.Append(std::string_view(handshake_).substr(headSize));
      handshake_.clear();
      handler_(this, WsEvent::Open, nullptr, user_);
    } else {
      reader_.Append(bytes);
    }
    ReadFrames();
  }

  void ReadFrames() {
    while (state_ == State::Open) {
      Incoming item = reader_.Next();
      switch (item.kind) {
        case Incoming::Kind::None: return;
        case Incoming::Kind::Message: handler_(this, WsEvent::Message, &item.payload, user_); break;
        case Incoming::Kind::Ping:
          // Only the latest ping needs an answer: one pong waits at most.
          pendingPong_ = std::move(item.payload);
          hasPendingPong_ = true;
          break;
        case Incoming::Kind::Pong: break;
        case Incoming::Kind::Close: return Close(CloseAnswerCode(item.payload));
        case Incoming::Kind::Failed: return Close(item.failCode);
      }
    }
  }

  // The waiting pong goes out only once everything before it has left, so
  // what we keep for a peer is one frame, however many pings it sends.
  void QueuePong() {
    if (state_ != State::Open || !hasPendingPong_ || !outgoing_.empty()) return;
    hasPendingPong_ = false;
    Send(Opcode::Pong, pendingPong_);
    pendingPong_.clear();
    Flush();
  }

  void Send(Opcode opcode, std::string_view payload) { Queue(EncodeClientFrame(opcode, payload, RandomBytes<4>())); }

  void Queue(const std::string& bytes) {
    if (outgoing_.empty()) lastSendProgress_ = GetTickCount64();
    outgoing_ += bytes;
  }

  void Flush() {
    while (!outgoing_.empty() && socket_ != INVALID_SOCKET) {
      const int sent = send(socket_, outgoing_.data(), static_cast<int>(std::min<size_t>(outgoing_.size(), 64 * 1024)), 0);
      if (sent > 0) {
        outgoing_.erase(0, static_cast<size_t>(sent));
        lastSendProgress_ = GetTickCount64();
        continue;
      }
      if (sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return;
      outgoing_.clear();
      if (state_ != State::Closed) Close();
      return;
    }
  }

  SOCKET socket_;
  WsAddress address_;
  EventHandler handler_;
  void* user_;
  State state_ = State::Connecting;
  std::string key_;
  std::string handshake_;
  std::string outgoing_;  // the upgrade request, then at most one pong and a close frame
  std::string pendingPong_;
  bool hasPendingPong_ = false;
  FrameReader reader_;
  ULONGLONG startedAt_;
  ULONGLONG lastSendProgress_ = 0;
};

Manager::Manager() {
  WSADATA data;
  winsockStarted_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

Manager::~Manager() {
  CloseAll();
  if (winsockStarted_) WSACleanup();
}

void Manager::CloseAll() {
  for (auto& connection : connections_) connection->Close();
  connections_.clear();
}

Connection* Manager::Connect(const std::string& url, EventHandler handler, void* user) {
  WsAddress address;
  if (!winsockStarted_ || handler == nullptr || !ParseWsAddress(url, address)) return nullptr;

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found) != 0 || found == nullptr) {
    return nullptr;
  }
  SOCKET s = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (s == INVALID_SOCKET) {
    freeaddrinfo(found);
    return nullptr;
  }
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  // We send only the upgrade request, pongs and a close frame: a small send
  // buffer lets a peer that stopped reading show itself (a send that would
  // block) within seconds rather than after megabytes.
  const int sendBuffer = 8 * 1024;
  setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer), sizeof sendBuffer);
  const int started = connect(s, found->ai_addr, static_cast<int>(found->ai_addrlen));
  freeaddrinfo(found);
  if (started != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
    closesocket(s);
    return nullptr;
  }
  connections_.push_back(std::make_unique<Connection>(s, std::move(address), handler, user));
  return connections_.back().get();
}

void Manager::Poll(int timeoutMs) {
  if (connections_.empty()) {
    Sleep(static_cast<DWORD>(timeoutMs));
    return;
  }
  fd_set readable, writable, failed;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  for (const auto& connection : connections_) {
    if (connection->state() == Connection::State::Connecting) {
      FD_SET(connection->socket(), &failed);
    } else {
      FD_SET(connection->socket(), &readable);
    }
    if (connection->WantsWrite()) FD_SET(connection->socket(), &writable);
  }
  timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  if (select(0, &readable, &writable, &failed, &wait) == SOCKET_ERROR) {
    Sleep(static_cast<DWORD>(timeoutMs));  // keep the caller's loop from spinning
    return;
  }

  for (const auto& connection : connections_) {
    const SOCKET s = connection->socket();
    if (connection->state() == Connection::State::Connecting) {
      if (FD_ISSET(s, &failed)) {
        connection->OnConnectResult(false);
      } else if (FD_ISSET(s, &writable)) {
        int error = 0;
        int size = sizeof error;
        getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
        connection->OnConnectResult(error == 0);
      }
      continue;
    }
    if (connection->state() != Connection::State::Closed && FD_ISSET(s, &writable)) connection->OnWritable();
    if (connection->state() != Connection::State::Closed && FD_ISSET(s, &readable)) connection->OnReadable();
  }
  const ULONGLONG now = GetTickCount64();
  for (const auto& connection : connections_) connection->CheckDeadlines(now);
  std::erase_if(connections_, [](const auto& c) { return c->state() == Connection::State::Closed; });
}

}  // namespace qows
