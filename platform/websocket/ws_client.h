// A small WebSocket client over Winsock: a manager owns the connections and
// drives them from Poll on one thread; each connection reports its opening,
// every whole message and its close through a plain handler function.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qows {

class Connection;

enum class WsEvent { Open, Message, Close };

// message: the whole message (text or binary) for WsEvent::Message, else null.
// Runs on the thread that calls Poll (or destroys the manager).
using EventHandler = void (*)(Connection* connection, WsEvent event, const std::string* message, void* user);

inline constexpr size_t kMaxMessageSize = 1024 * 1024;

class Manager {
 public:
  Manager();   // starts Winsock 2.2
  ~Manager();  // closes every connection still there (each reports Close), stops Winsock
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // Starts connecting to "http://host:port/path" (or ws://). Null when the
  // address cannot be read or no socket can be made; then nothing is reported.
  // Otherwise every outcome comes through the handler: Open after the checked
  // handshake, or Close (refused, dropped, failed handshake, protocol error).
  Connection* Connect(const std::string& url, EventHandler handler, void* user);

  // Waits up to timeoutMs for network activity and handles what came.
  void Poll(int timeoutMs);

  // Closes every connection (each reports Close); the manager stays usable.
  void CloseAll();

 private:
  bool winsockStarted_ = false;
  std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace qows
