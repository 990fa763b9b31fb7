// The pay page presentation: after the platform made an order, brings the
// player to the channel's pay page or pay entry: the driver's pay step, else
// the popup at the row's size (or the row's log line alone). Runs on the
// caller's thread; a popup keeps it until the popup closes.
#pragma once

#include "cJSON.h"
#include "channels/channel_driver.h"

// channelData: the session's channel data as an object of strings; data: the
// make_order answer's data object. Both stay the caller's. Answers the game
// only where the channel's pay step does (it answers the payment), or when
// the answer's pay page parameters are broken.
void openPayPage(const cJSON* channelData, const cJSON* data);

// QO_PAY's answers as a driver's pay step gives them.
GameLine PayGameLine();
