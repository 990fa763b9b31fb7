// A channel's driver: the few steps in which a channel's code differs from the
// common flow. Like a protocol handler of libcurl, a driver is one constant
// record of function pointers, referenced from the channel's row; a step left
// empty means the flow does the common thing. No Windows call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cJSON.h"

// The pay popup's size in pixels.
struct PopupSize {
  int width;
  int height;
};

// What a step may ask of the export that runs it. The flows fill it from the
// export boundary, which no driver reaches itself; a member may be empty
// where the export has no such answer.
struct GameLine {
  // The running export's own answer; the channel name is QO_INIT's only.
  std::function<void(int32_t code, const std::wstring& msg, const std::wstring& channel)> answer;
  // The export's plain failure answer (QO_INIT: 200 and its failure text).
  std::function<void()> failed;
  // QO_INIT's configuration error answer.
  std::function<void()> configError;
  // The library's request that the game quit.
  std::function<void()> askToQuit;
};

// A made order on its way to the channel's pay page.
struct PayPage {
  const cJSON* params = nullptr;       // the answer's "ext", parsed
  const cJSON* data = nullptr;         // the make_order answer's data
  const cJSON* channelData = nullptr;  // the session's channel data as an object of strings
  std::string urlParams;               // the pay page's address
  // Shows the page at url in the popup library's window at the row's size;
  // returns when the popup has closed.
  std::function<void(const std::string& url)> showPopup;
  GameLine game;  // QO_PAY's answers
};

// The channel's periodic check after a good login: one timer, every
// intervalMs, on the game's main window.
struct LoginCheck {
  unsigned intervalMs = 0;
  const char* name = nullptr;  // the timer procedure's name in the log
  void (*tick)() = nullptr;    // null: the channel has no check
};

struct ChannelDriver {
  // QO_INIT: the session's channel data from the launch text (without this
  // step, the row's rule). False when the initialisation ends here (the game
  // has its answer).
  bool (*start)(const std::string& launchText, const GameLine& game) = nullptr;
  // QO_INIT: the game data's server id once the start has run ("" without).
  std::string (*serverId)() = nullptr;
  // QO_INIT, after the session's user id: what the driver keeps of the
  // channel data.
  void (*readChannelData)(const std::string& channelData) = nullptr;
  // QO_INIT, after the platform's good answer and before the game hears it.
  // False when the initialisation ends here (the game has its answer).
  bool (*afterInitAnswer)(const cJSON* answerData, const GameLine& game) = nullptr;
  // QO_LOGIN, once the game has its answer.
  void (*afterLogin)(const GameLine& game) = nullptr;
  LoginCheck loginCheck{};
  // QO_PAY: brings the player to the channel's page for a made order
  // (without this step: the popup at the row's size, or the row's log line).
  void (*pay)(const PayPage& page) = nullptr;
  // QO_UPLOAD_ROLE, before the platform's request, with the role as it is
  // sent. False when the report ends here (the game has its answer).
  bool (*reportRole)(const cJSON* sent, const GameLine& game) = nullptr;
  // QO_EXIT: what the channel gives back.
  void (*release)() = nullptr;
  // The VIP level the channel's client told at an initialisation; kept, as
  // every session value, for the library's lifetime.
  std::string (*vipLevel)() = nullptr;
  // Tests only: the driver's state back to its start.
  void (*resetForTest)() = nullptr;
};
