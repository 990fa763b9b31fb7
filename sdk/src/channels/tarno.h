// The platform's own PC client (channel 10, Tarno) and Steam (channel 4),
// whose games the same client starts. The Tarno driver makes the channel data
// from the launch's dash arguments and the [tarno_pc] values; both drivers
// start the game's launcher with the exit command at QO_EXIT, so that the
// client learns that the game has ended.
#pragma once

#include "channels/channel_driver.h"

extern const ChannelDriver kTarnoDriver;
extern const ChannelDriver kSteamDriver;
