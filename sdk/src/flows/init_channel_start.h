// The channel start-ups of the initialisation that reach outside the library:
// channel client libraries, the channel sections of QOSdk_config.ini, the
// 360 payment kit. Each writes the session and its own log lines.
#pragma once

#include <string>

#include "cJSON.h"

// Xunlei (channel 3): channel data from the launch tokens, the launcher's
// reports and its authentication (a refusal asks the game to quit).
void StartXunleiChannel(const std::string& launchText);

// Platform PC client (channel 10): the dash arguments plus the [tarno_pc]
// values. An incomplete section answers the game with the configuration
// error; the initialisation goes on all the same.
void StartTarnoPcChannel(const std::string& launchText);

// iQIYI (channel 11): channel data, the SDK's init and the anti-addiction
// rule. False when the initialisation ends here (the game has its answer).
bool StartIqiyiChannel(const std::string& launchText);

// Feihuo (channel 12): channel data from "--parameters=" and [feihuo_pc].
void StartFeihuoChannel(const std::string& launchText);

// Channel 7 after a good init answer: the 360 payment kit and its init.
// False when the initialisation ends here (the game has its answer).
bool Start360PaySdk(const cJSON* answerData);
