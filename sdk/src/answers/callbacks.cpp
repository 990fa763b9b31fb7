/*
 * Turns each outcome into a call of the game's registered callback with a fixed type word, and
 * logs it. Every delivery runs inside GuardExport, so neither logging nor the game's callback lets
 * an exception out. Each delivery settles the answer cause first, even when no callback is
 * registered and the outcome is dropped. QO_INIT logs five lines before calling and passes the
 * channel; the others call first, then log either five lines plus a summary or one line, and pass
 * an empty channel.
 */
#include "answers/callbacks.h"

#include "answers/answer_cause.h"
#include "answers/export_guard.h"
#include "base/text_convert.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"

namespace {

// The callback gets the texts up to their first NUL; the log shows the same,
// cut as every line that carries outside text (answers, the game's data).
std::string U8(const std::wstring& text) { return LogPrefix(base::WideToUtf8(text.c_str())); }

// Writes type, code, msg, data and channel as separate lines under the delivering function's name;
// the outside texts pass through U8 and are cut like other logged outside text.
void LogFiveLines(const std::string& name, const wchar_t* type, int32_t code, const std::wstring& msg,
                  const std::wstring& data, const std::wstring& channel) {
  WriteLog(name + " type:回调给游戏type-----" + U8(type));
  WriteLog(name + " code:回调给游戏code-----" + std::to_string(code));
  WriteLog(name + " msg:回调给游戏msg-----" + U8(msg));
  WriteLog(name + " data:回调给游戏data----" + U8(data));
  WriteLog(name + " channel:回调给游戏channel-----" + U8(channel));
}

// Call first, then the five lines and the summary line. The summary is built
// inside the guard (and only when there is a callback to call).
template <typename Summary>
void DeliverAndLogFive(const char* name, const wchar_t* type, int32_t code, const std::wstring& msg,
                       const std::wstring& data, const Summary& summary) {
  // The summary lambda runs only after the callback returns, so no summary string is built when
  // the outcome is dropped for want of a callback.
  GuardExport(name, [&] {
    // Settled before the null check, so LastAnswerCause names this answer even when no callback is
    // registered.
    SettleAnswerCause(code);
    // The callback is read afresh on each delivery, so a callback registered later takes effect
    // with the next answer.
    const GameCallback callback = Session().sGameCallback;
    if (callback == nullptr) return;
    // The game gets pointers into msg and data that stay valid only during the call; every type
    // but QO_INIT gets an empty channel.
    callback(type, code, msg.c_str(), data.c_str(), L"");
    LogFiveLines(name, type, code, msg, data, std::wstring());
    WriteLog(summary());
  });
}

// Call first, then one line.
template <typename Line>
void DeliverAndLogOne(const char* name, const wchar_t* type, int32_t code, const std::wstring& msg,
                      const std::wstring& data, const Line& line) {
  GuardExport(name, [&] {
    SettleAnswerCause(code);
    const GameCallback callback = Session().sGameCallback;
    if (callback == nullptr) return;
    callback(type, code, msg.c_str(), data.c_str(), L"");
    WriteLog(line());
  });
}

// Nothing separates the code, msg and data after the colon.
std::string CodeMsgData(const char* name, int32_t code, const std::wstring& msg, const std::wstring& data) {
  return std::string(name) + ":" + std::to_string(code) + U8(msg) + U8(data);
}

std::string WithDataLine(const char* name, int32_t code, const std::wstring& msg, const std::wstring& data) {
  return std::string(name) + " code:" + std::to_string(code) + " msg:" + U8(msg) + " data:" + U8(data);
}

}  // namespace

void initCallBack(int32_t code, std::wstring msg, std::wstring data, std::wstring channel) {
  // Unlike the other deliveries, the entry line is written even without a callback, and the five
  // lines precede the call, so they reach the log even if the callback throws.
  GuardExport("initCallBack", [&] {
    WriteLog("initCallBack-----");
    SettleAnswerCause(code);
    const GameCallback callback = Session().sGameCallback;
    if (callback == nullptr) return;
    WriteLog("qo_callback------");
    LogFiveLines("initCallBack", L"QO_INIT", code, msg, data, channel);
    callback(L"QO_INIT", code, msg.c_str(), data.c_str(), channel.c_str());
  });
}

void loginCallBack(int32_t code, std::wstring msg, std::wstring data) {
  // This summary leaves msg out: only the code and data follow the name.
  DeliverAndLogFive("loginCallBack", L"QO_LOGIN", code, msg, data,
                    [&] { return "loginCallBack:" + std::to_string(code) + U8(data); });
}

void roleCallBack(int32_t code, std::wstring msg, std::wstring data) {
  DeliverAndLogFive("roleCallBack", L"QO_UPLOAD_ROLE", code, msg, data,
                    [&] { return CodeMsgData("roleCallBack", code, msg, data); });
}

void payCallBack(int32_t code, std::wstring msg, std::wstring data) {
  DeliverAndLogFive("payCallBack", L"QO_PAY", code, msg, data,
                    [&] { return CodeMsgData("payCallBack", code, msg, data); });
}

void userBindPhoneCallBack(int32_t code, std::wstring msg, std::wstring data) {
  DeliverAndLogFive("userBindPhoneCallBack", L"QO_USER_BIND_PHONE", code, msg, data,
                    [&] { return CodeMsgData("userBindPhoneCallBack", code, msg, data); });
}

void userBindPhoneStatusCallBack(std::wstring msg, std::wstring data) {
  // Always code 0, so the settled cause is kOk unless a cause was noted.
  DeliverAndLogFive("userBindPhoneStatusCallBack", L"QO_USER_BIND_PHONE_STATUS", 0, msg, data,
                    [&] { return CodeMsgData("userBindPhoneStatusCallBack", 0, msg, data); });
}

void exitCallBack(std::wstring msg, std::wstring data) {
  // The summary starts with the type word rather than the function name.
  DeliverAndLogFive("exitCallBack", L"QO_EXIT", 0, msg, data, [&] { return "QO_EXIT:0" + U8(msg) + U8(data); });
}

void chatCallBack(int32_t code, std::wstring msg, std::wstring data) {
  // The single line carries code and msg but not data.
  DeliverAndLogOne("chatCallBack", L"QO_REPORT_CHAT", code, msg, data,
                   [&] { return "chatCallBack code:" + std::to_string(code) + " msg:" + U8(msg); });
}

void uicFilterCallBack(int32_t code, std::wstring msg, std::wstring data) {
  DeliverAndLogOne("uicFilterCallBack", L"QO_UIC_FILTER", code, msg, data,
                   [&] { return WithDataLine("uicFilterCallBack", code, msg, data); });
}

void wankaInfoCallBack(int32_t code, std::wstring msg, std::wstring data) {
  DeliverAndLogOne("wankaInfoCallBack", L"QO_GET_WANKA_INFO", code, msg, data,
                   [&] { return WithDataLine("wankaInfoCallBack", code, msg, data); });
}

void wankaReportCallBack(int32_t code, std::wstring msg, std::wstring data) {
  DeliverAndLogOne("wankaReportCallBack", L"QO_REPORT_WANKA", code, msg, data,
                   [&] { return WithDataLine("wankaReportCallBack", code, msg, data); });
}
