// The pay page presentation: after the platform made an order, brings the
// player to the channel's pay page or pay entry. Runs on the caller's thread;
// a popup keeps it until the popup closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cJSON.h"

class IqiyiLoader;

// channelData: the session's channel data as an object of strings; data: the
// make_order answer's data object. Both stay the caller's. Answers the game
// only on the iQIYI channel, or when the answer's pay page parameters are
// broken.
void openPayPage(const cJSON* channelData, const cJSON* data);

// The iQIYI branch with the loader to use (the process-wide one in
// openPayPage).
void PresentIqiyiPay(const cJSON* data, IqiyiLoader& loader);

// Given to the 360 pay kit, which calls it on a thread of its own with the
// status of an order; it only writes log lines.
void payStatusCallBack(int32_t dwTicket, int32_t iOderStatus, int32_t iPayChanel);

// Tests only: hands the hall's dialog command to `open` instead of the shell
// (Wine's shell cannot pass on a link above about 600 characters); an empty
// function restores the shell.
void SetHallCommandOpenerForTest(std::function<void(const std::wstring&)> open);

// The hall pay page's host: [setting] hall_pay_host, else the build's default.
std::string HallPayHost();
