#include "hall/hall_link.h"

#include <exception>

#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "hall/hall_endpoint.h"
#include "hall/msg_dispatcher.h"
#include "session/session.h"
#include "platform_api/step_report.h"
#include "text/text_convert.h"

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

  const std::string url = HallUrl(WideToUtf8Buffered(port), WideToUtf8Buffered(path));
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

bool game_websocket_client::Post(std::function<void()> task) {
  return dispatcher_ && dispatcher_->PostTask(task);
}

void game_websocket_client::handle_event(qows::Connection* /*connection*/, qows::WsEvent event,
                                         const std::string* message) {
  // Only a running link hands events on. The tasks carry copies of the
  // handlers, so they never reach into the client.
  if (!dispatcher_) return;
  switch (event) {
    case qows::WsEvent::Open:
      rvk::DebugTrace(L"[qqgamews]连接成功");
      Post([handler = onOpen] {
        if (handler) handler(true);
      });
      break;
    case qows::WsEvent::Close:
      rvk::DebugTrace(L"[qqgamews]连接断开");
      Post([handler = onClose] {
        if (handler) handler();
      });
      break;
    case qows::WsEvent::Message: {
      if (message == nullptr) break;
      rvk::DebugTrace(L"[qqgamews]received: %.256hs", message->c_str());
      PendingMessages& pending = *pending_;
      if (pending.count >= kMaxPendingHallMessages || pending.bytes + message->size() > kMaxPendingHallBytes) {
        if (!pending.dropping) {
          WriteLog("[qqgamews]the game has not taken " + std::to_string(pending.count.load()) +
                   " hall messages yet, dropping new ones");
        }
        pending.dropping = true;
        break;
      }
      pending.dropping = false;
      pending.count += 1;
      pending.bytes += message->size();
      const bool posted = Post([handler = onMessage, text = *message, pendingShared = pending_] {
        pendingShared->count -= 1;
        pendingShared->bytes -= text.size();
        if (handler) handler(text);
      });
      if (!posted) {
        pending.count -= 1;
        pending.bytes -= message->size();
      }
      break;
    }
  }
}

void startHallWebSocket(std::string openid, std::string port) {
  try {
    WriteLog("openid-----" + openid);
    WriteLog("port-----" + port);
    const auto portNumber = ReadHallPort(port);
    if (openid.empty() || !portNumber) {
      WriteLog("startHallWebSocket-----no valid id and port, the hall link is not started");
      return;
    }
    const std::string portText = std::to_string(*portNumber);
    Session().sHallWsClient = std::make_shared<game_websocket_client>();
    WriteLog("start_websocket-----");
    Session().sHallWsClient->start_websocket(AnsiToWide(openid), AnsiToWide(portText), onWsConnected, onWsMessage,
                                             onWsBroken);
  } catch (const std::exception& error) {
    WriteLog(std::string("startHallWebSocket-----failed: ") + error.what());
  } catch (unsigned long code) {
    WriteLog("startHallWebSocket-----failed, error " + std::to_string(code));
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
