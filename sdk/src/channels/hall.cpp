#include "channels/hall.h"

#include <cstdlib>
#include <memory>

#include "channels/pay_page_text.h"
#include "hall/hall_dialog_command.h"
#include "hall/hall_link.h"
#include "platform_api/api_client.h"
#include "platform_api/common_params.h"
#include "platform_api/endpoints.h"
#include "platform_api/platform_answer.h"
#include "platform_api/step_report.h"
#include "platform_api/url_encode.h"
#include "session/config_file.h"
#include "session/debug_log.h"
#include "session/session.h"
#include "session/system_clock.h"
#include "text/cjson_ptr.h"
#include "text/launch_text.h"
#include "text/param_map.h"
#include "text/query_json.h"
#include "base/text_convert.h"

#ifndef QONET_DEFAULT_HALL_PAY_HOST
#error "QONET_DEFAULT_HALL_PAY_HOST must come from the build"
#endif

namespace {

constexpr unsigned kLoginCheckIntervalMs = 60000;

// The link to the hall's local server. A later good initialisation on the
// hall replaces it; otherwise it lives until the library unloads.
std::shared_ptr<game_websocket_client> gLink;

std::function<void(const std::wstring&)>& HallCommandOpener() {
  static std::function<void(const std::wstring&)> open;
  return open;
}

std::string UriComponent(const std::string& text) {
  std::unique_ptr<char, decltype(&std::free)> encoded(EncodeURIComponent(text.c_str()), &std::free);
  return encoded ? std::string(encoded.get()) : std::string();
}

bool Start(const std::string& launchText, const GameLine& /*game*/) {
  Session().sChannelData = parseExtraInfo(launchText);
  return true;
}

bool StartLink(const cJSON* /*answerData*/, const GameLine& /*game*/) {
  ParamMap pairs(Session().sChannelData);
  startHallWebSocket(gLink, pairs.get("id"), pairs.get("port"));
  return true;
}

// Asks the platform whether the player is still logged in, once a whole hour
// has passed since the last good answer.
void CheckLogin() {
  SdkSession& s = Session();
  const int64_t now = NowTicksSince1970();
  if (!IsLoginCheckDue(now, s.sLastIsLoginCheck)) return;
  WriteLog("Check IsLogin ....");
  std::unique_ptr<char[]> common(GetCommonParams());
  CJsonPtr params(QueryToJson(common ? common.get() : ""));
  const PlatformAnswer read = ReadPlatformAnswer(ApiClient(kUserIsLogin.ct, kUserIsLogin.ac, params.get()));
  if (read.readable && read.code == 0) s.sLastIsLoginCheck = now;
}

// The hall's embedded pay dialog.
void Pay(const PayPage& page) {
  CJsonPtr payObject = BuildHallPayObject(page.params, page.channelData);
  if (!payObject) return;
  const std::string compact = CJsonText(payObject.get());
  // The log gets the same lines with the player's openkey hidden; the
  // command itself must carry it for the hall.
  if (cJSON_GetObjectItem(payObject.get(), "openkey") != nullptr) {
    cJSON_ReplaceItemInObject(payObject.get(), "openkey", cJSON_CreateString("***"));
  }
  const std::string loggedCompact = CJsonText(payObject.get());
  WriteLog("start pay11:" + loggedCompact);
  const std::string encoded = UriComponent(compact);
  const std::string loggedEncoded = UriComponent(loggedCompact);
  WriteLog("start pay11msg:" + loggedEncoded);

  const std::string host = HallPayHost();
  const std::wstring command = base::Utf8ToWide(BuildHallPayCommand(host, encoded));
  ReportSdkStep("70");
  WriteLog("ShellExecute:" + BuildHallPayCommand(host, loggedEncoded));
  if (const auto& open = HallCommandOpener()) {
    open(command);
  } else {
    OpenHallDialogCommand(command);
  }
}

void Reset() { gLink.reset(); }

}  // namespace

const ChannelDriver kHallDriver{
    .start = Start,
    .afterInitAnswer = StartLink,
    .loginCheck = {kLoginCheckIntervalMs, "checkIsLoginTimerProc", CheckLogin},
    .pay = Pay,
    .resetForTest = Reset,
};

std::string HallPayHost() {
  static const std::string host = [] {
    std::string value = ReadSetting(L"hall_pay_host");
    return value.empty() ? std::string(QONET_DEFAULT_HALL_PAY_HOST) : value;
  }();
  return host;
}

void SetHallCommandOpenerForTest(std::function<void(const std::wstring&)> open) {
  HallCommandOpener() = std::move(open);
}
