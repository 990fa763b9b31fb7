// The answers QO_INIT gives the game, in one place.
#pragma once

#include <cstdint>

#include "answers/callbacks.h"

inline constexpr wchar_t kInitSucceeded[] = L"初始化成功";
inline constexpr wchar_t kInitFailed[] = L"初始化失败";
inline constexpr wchar_t kInitConfigError[] = L"QOSdk_config.ini配置错误请检查";
inline constexpr wchar_t kInitNoGameData[] = L"初始化失败，无法创建 JSON 对象";
inline constexpr wchar_t kInitGameDataNotPrinted[] = L"初始化失败，无法序列化 JSON 对象";

// An answer without data: (code, message), channel name empty unless given.
inline void AnswerInit(int32_t code, const wchar_t* msg, const wchar_t* channel = L"") {
  initCallBack(code, msg, L"", channel);
}
