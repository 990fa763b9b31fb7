// The checks of a pay order and the user id it is sent with (no Windows call).
#pragma once

#include <string>

#include "cJSON.h"

// The answers of QO_PAY to an order it refuses, in the order they are tested.
inline constexpr wchar_t kPayEmptyOrder[] = L"充值失败，无效的订单参数";
inline constexpr wchar_t kPayNotAnObject[] = L"充值失败，无效的订单参数！";
inline constexpr wchar_t kPayNotLoggedIn[] = L"充值失败，请先登录游戏";
inline constexpr wchar_t kPayNotJson[] = L"充值失败，JSON解析错误";
inline constexpr wchar_t kPayCheckFailedPrefix[] = L"充值失败，";
inline constexpr wchar_t kPayNoUserId[] = L"充值失败，未获取到user_id，请先调用QO_LOGIN";
// The platform gave no readable answer to the order.
inline constexpr wchar_t kPayOrderFailed[] = L"下单失败";

// Empty when the order has every required member (names in any letter case),
// an amount above 0 and a product name; else the reason, naming only the first
// missing member. The order is not changed.
std::wstring checkPayParams(const cJSON* order);

// The order's user_id: the stored user id when there is one (replacing the
// order's own in place, else appended last); without one the order must hold
// a non-empty string user_id of its own. False when neither gives an id.
bool ApplyPayUserRule(cJSON* order, const std::string& storedUserId);
