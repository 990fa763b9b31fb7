// The Feihuo channel (12): its driver makes the channel data from the launch's
// "--parameters=" object and the [feihuo_pc] values (feihuo_values.h).
#pragma once

#include "channels/channel_driver.h"

extern const ChannelDriver kFeihuoDriver;
