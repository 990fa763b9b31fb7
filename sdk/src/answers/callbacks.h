// Delivery of outcomes to the game's registered callback, one function per
// callback type. Each logs its outcome; with no callback registered the
// outcome is dropped. None of them lets an exception out (also not one thrown
// by the game's callback). Each settles the answer's cause (answer_cause.h)
// first, so the game reads it inside its callback and after the export.
#pragma once

#include <cstdint>
#include <string>

// Answer of QO_INIT: logs first, then calls; the only type with a channel.
void initCallBack(int32_t code, std::wstring msg, std::wstring data, std::wstring channel);

// These call first, then log.
void loginCallBack(int32_t code, std::wstring msg, std::wstring data);
void roleCallBack(int32_t code, std::wstring msg, std::wstring data);
void payCallBack(int32_t code, std::wstring msg, std::wstring data);
void chatCallBack(int32_t code, std::wstring msg, std::wstring data);
void uicFilterCallBack(int32_t code, std::wstring msg, std::wstring data);
void wankaInfoCallBack(int32_t code, std::wstring msg, std::wstring data);
void wankaReportCallBack(int32_t code, std::wstring msg, std::wstring data);
void userBindPhoneCallBack(int32_t code, std::wstring msg, std::wstring data);
void userBindPhoneStatusCallBack(std::wstring msg, std::wstring data);  // code 0

// The library's request that the game quit (type "QO_EXIT", code 0). Callers
// pass kExitGameMessage and empty data.
void exitCallBack(std::wstring msg, std::wstring data);
inline constexpr wchar_t kExitGameMessage[] = L"退出游戏";
