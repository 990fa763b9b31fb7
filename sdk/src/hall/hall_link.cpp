#include "hall/hall_link.h"

#include <exception>

#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "hall/hall_endpoint.h"
#include "hall/msg_dispatcher.h"
#include "platform_api/step_report.h"
#include "base/text_convert.h"

namespace {
// Also how long a replaced link's poll thread may take to notice its stop
// (each poll does bounded work, whatever the hall sends).
constexpr int kPollIntervalMs = 250;
}  // namespace

game_websocket_client::~game_websocket_client() {
  stopping_ = true;
  if (dispatcher_ && rvk::MsgDispatcher::LibraryDetaching()) {
    // The process is ending: its poll thread was stopped wherever it stood
    // (the library holds itself while the thread runs, so an unload cannot
    // get here), and the connections it may have been changing are left be.
    static_cast<void>(manager_.release());
  }
  // Join the poll thread while it may still read this client; then the
  // dispatcher's end drops the events not yet handled, and only then does the
  // connection go (while the handlers still exist).
  if (dispatcher_) dispatcher_->JoinThreads();
  dispatcher_.reset();
  if (manager_) manager_->CloseAll();
  connection_ = nullptr;
}

bool game_websocket_client::start_websocket(const std::wstring& path, const std::wstring& port,
                                            std::function<void(bool)> onOpenHandler,
                                            std::function<void(const std::string&)> onMessageHandler,
                                            std::function<void()> onCloseHandler) {
  onOpen = std::move(onOpenHandler);
  onMessage = std::move(onMessageHandler);
  onClose = std::move(onCloseHandler);

  const std::string url = HallUrl(base::WideToUtf8(port.c_str()), base::WideToUtf8(path.c_str()));
  rvk::DebugTrace(L"[qqgamews]connect: %hs", url.c_str());
  connection_ = manager_->Connect(url, &OnNetworkEvent, this);
  if (connection_ != nullptr) StartThread();
  return true;
}

void game_websocket_client::StartThread() {
  if (!dispatcher_) dispatcher_ = std::make_shared<rvk::MsgDispatcher>();
  dispatcher_->StartThread([this] {
    while (!stopping_) manager_->Poll(kPollIntervalMs);
  });
}

void game_websocket_client::OnNetworkEvent(qows::Connection* connection, qows::WsEvent event,
                                           const std::string* message, void* user) {
  if (user != nullptr) static_cast<game_websocket_client*>(user)->handle_event(connection, event, message);
}

namespace {
// Between two batches of hall events the game's message loop gets to run dry:
// the next batch comes on a timer, which fires only once the loop's queue is empty.
constexpr UINT kNextBatchDelayMs = 10;
}  // namespace

void game_websocket_client::Drain(const std::shared_ptr<HallEvents>& events,
                                  const std::weak_ptr<rvk::MsgDispatcher>& dispatcher) {
  for (auto& task : events->With([](HallEventQueue& queue) { return queue.TakeAll(); })) {
    // One failing handler neither loses the rest of the batch nor leaves the drain armed for ever.
    try {
      if (task) task();
    } catch (...) {
      WriteLog("[qqgamews]a hall event handler ended by an exception");
    }
  }
  if (!events->With([](HallEventQueue& queue) { return queue.KeepArmed(); })) return;
  const auto owner = dispatcher.lock();
  if (!owner || !owner->PostTask([events, dispatcher] { Drain(events, dispatcher); }, kNextBatchDelayMs)) {
    events->With([](HallEventQueue& queue) { queue.Disarm(); });
  }
}

void game_websocket_client::Queue(std::function<void()> task, size_t bytes, bool isMessage) {
  // A dropped task stays here and ends after the lock is let go.
  const HallEventQueue::Pushed pushed =
      events_->With([&](HallEventQueue& queue) { return queue.Push(std::move(task), bytes, isMessage); });
  if (pushed.firstDrop) {
    WriteLog("[qqgamews]the game has not taken " + std::to_string(kMaxPendingHallMessages) +
             " hall messages (or " + std::to_string(kMaxPendingHallBytes) + " bytes) yet, dropping new ones");
  }
  if (!pushed.armDrain) return;
  const std::weak_ptr<rvk::MsgDispatcher> dispatcher = dispatcher_;
  if (!dispatcher_->PostTask([events = events_, dispatcher] { Drain(events, dispatcher); })) {
    events_->With([](HallEventQueue& queue) { queue.Disarm(); });
  }
}

void game_websocket_client::handle_event(qows::Connection* /*connection*/, qows::WsEvent event,
                                         const std::string* message) {
  // Only a running link hands events on. The tasks carry copies of the
  // handlers, so they never reach into the client.
  if (!dispatcher_) return;
  switch (event) {
    case qows::WsEvent::Open:
      rvk::DebugTrace(L"[qqgamews]连接成功");
      Queue([handler = onOpen] {
        if (handler) handler(true);
      }, 0, false);
      break;
    case qows::WsEvent::Close:
      rvk::DebugTrace(L"[qqgamews]连接断开");
      Queue([handler = onClose] {
        if (handler) handler();
      }, 0, false);
      break;
    case qows::WsEvent::Message:
      if (message == nullptr) break;
      rvk::DebugTrace(L"[qqgamews]received: %.256hs", message->c_str());
      Queue([handler = onMessage, text = *message] {
        if (handler) handler(text);
      }, message->size(), true);
      break;
  }
}

void startHallWebSocket(std::shared_ptr<game_websocket_client>& link, std::string openid, std::string port) {
  try {
    WriteLog("openid-----" + LogPrefix(openid));
    WriteLog("port-----" + LogPrefix(port));
    const auto portNumber = ReadHallPort(port);
    if (openid.empty() || !portNumber) {
      WriteLog("startHallWebSocket-----no valid id and port, the hall link is not started");
      return;
    }
    const std::string portText = std::to_string(*portNumber);
    link = std::make_shared<game_websocket_client>();
    WriteLog("start_websocket-----");
    link->start_websocket(base::CodePageToWide(CP_ACP, openid.c_str()), base::CodePageToWide(CP_ACP, portText.c_str()), onWsConnected, onWsMessage, onWsBroken);
  } catch (const std::exception& error) {
    WriteLog(std::string("startHallWebSocket-----failed: ") + error.what());
  } catch (...) {
    WriteLog("startHallWebSocket-----failed");
  }
}

void onWsConnected(bool ok) {
  if (ok) {
    ReportSdkStep("20");
    WriteLog("与大厅链接成功");
  } else {
    WriteLog("与大厅链接失败");
  }
}

void onWsMessage(const std::string& text) {
  WriteLog("收到data-----" + LogPrefix(text));
  if (IsPayCloseNotice(text)) {
    ReportSdkStep("80");
    WriteLog("data-----收到pay_close");
  } else {
    WriteLog("data-----收到其它");
  }
}

void onWsBroken() { WriteLog("onWsBroken-----"); }
