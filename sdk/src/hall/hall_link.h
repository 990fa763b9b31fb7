// The QQ Game hall link: a WebSocket client of the hall's local server whose
// poll thread hands every event back to the thread that started the link.
// The opening and the hall's pay-dialog notice become step reports.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ws_client.h"

namespace rvk {
class MsgDispatcher;
}

class game_websocket_client {
 public:
  game_websocket_client() = default;
  // Stops the poll thread, joins it, then frees the connection and handlers.
  ~game_websocket_client();
  game_websocket_client(const game_websocket_client&) = delete;
  game_websocket_client& operator=(const game_websocket_client&) = delete;

  // Connects to the hall at 127.0.0.1:port under "/websocket/" + path and
  // starts the poll thread. Always true: failures arrive as onClose (or, when
  // no connection could even be started, not at all).
  bool start_websocket(const std::wstring& path, const std::wstring& port, std::function<void(bool)> onOpen,
                       std::function<void(const std::string&)> onMessage, std::function<void()> onClose);

  // The network events (poll thread): each becomes a task for the starting thread.
  void handle_event(qows::Connection* connection, qows::WsEvent event, const std::string* message);

 private:
  static void OnNetworkEvent(qows::Connection* connection, qows::WsEvent event, const std::string* message, void* user);
  void StartThread();
  bool Post(std::function<void()> task);

  std::unique_ptr<qows::Manager> manager_ = std::make_unique<qows::Manager>();
  qows::Connection* connection_ = nullptr;
  std::function<void(bool)> onOpen;
  std::function<void(const std::string&)> onMessage;
  std::function<void()> onClose;
  std::shared_ptr<rvk::MsgDispatcher> dispatcher_;
  std::atomic<bool> stopping_{false};

  // Hall messages handed to the starting thread that have not run yet: a
  // hall that sends faster than the game pumps loses messages past the bound
  // instead of filling the game's memory and message queue.
  struct PendingMessages {
    std::atomic<size_t> count{0};
    std::atomic<size_t> bytes{0};
    bool dropping = false;  // poll thread only: one log line per run of drops
  };
  std::shared_ptr<PendingMessages> pending_ = std::make_shared<PendingMessages>();
};

inline constexpr size_t kMaxPendingHallMessages = 64;
inline constexpr size_t kMaxPendingHallBytes = 4 * 1024 * 1024;

// Starts (or replaces) the link for the hall's openid and port texts. A
// missing id or a port that is not 1..65535 starts nothing (one log line).
// Never throws.
void startHallWebSocket(std::string openid, std::string port);

// The link's handlers, run on the thread that started it.
void onWsConnected(bool ok);
void onWsMessage(const std::string& text);
void onWsBroken();
