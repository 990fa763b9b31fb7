// The zhengu_pc channel (5): its driver takes the launch text as the channel
// data once its fields check out (zhengu_fields.h), with the check's log
// lines and its error box.
#pragma once

#include <string>

#include "channels/channel_driver.h"

extern const ChannelDriver kZhenguDriver;

// Writes the check's lines to the debug log; a refusal also shows the error box
// (modal on the calling thread) before it returns false.
bool checkFields(const std::string& launchText);
