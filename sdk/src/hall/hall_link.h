// The QQ Game hall link: a WebSocket client of the hall's local server whose
// poll thread hands every event back to the thread that started the link.
// The opening and the hall's pay-dialog notice become step reports.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "base/srw_lock.h"
#include "hall/hall_event_queue.h"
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

  // The network events (poll thread): each becomes a task for the starting
  // thread, handed over in bounded batches (see HallEventQueue).
  void handle_event(qows::Connection* connection, qows::WsEvent event, const std::string* message);

 private:
  static void OnNetworkEvent(qows::Connection* connection, qows::WsEvent event, const std::string* message, void* user);
  void StartThread();
  void Queue(std::function<void()> task, size_t bytes, bool isMessage);
  // The queue the poll thread fills and the starting thread drains.
  using HallEvents = base::Locked<HallEventQueue>;
  static void Drain(const std::shared_ptr<HallEvents>& events, const std::weak_ptr<rvk::MsgDispatcher>& dispatcher);

  std::unique_ptr<qows::Manager> manager_ = std::make_unique<qows::Manager>();
  qows::Connection* connection_ = nullptr;
  std::function<void(bool)> onOpen;
  std::function<void(const std::string&)> onMessage;
  std::function<void()> onClose;
  std::shared_ptr<rvk::MsgDispatcher> dispatcher_;
  std::atomic<bool> stopping_{false};
  std::shared_ptr<HallEvents> events_ = std::make_shared<HallEvents>();
};

// Starts the link for the hall's openid and port texts in `link`, replacing
// the one it held. A missing id or a port that is not 1..65535 starts nothing
// and leaves `link` as it was (one log line). Never throws.
void startHallWebSocket(std::shared_ptr<game_websocket_client>& link, std::string openid, std::string port);

// The link's handlers, run on the thread that started it.
void onWsConnected(bool ok);
void onWsMessage(const std::string& text);
void onWsBroken();
