// Step reports: fire-and-forget requests that tell the platform how far a
// player got (initialisation, login, payment). Sent synchronously on the
// caller's thread; the answer and any failure are ignored.
#pragma once

#include <string>

#include "cJSON.h"

// The library's own steps ("10" .. "80"): client/sdk_step_report.
void ReportSdkStep(const std::string& step);

// Steps the game reports through QO_ReportProcess: client/sdk_game_step_report.
void ReportGameStep(const std::string& step);

// The record both send, before the common fields are merged: step, utma,
// device_time, game_id, pf_game_id, package_id, channel, user_id, order_id
// (always empty), sdk_type, version, all strings, from the session as it is
// now. The caller frees it with cJSON_Delete; NULL when it cannot be made.
cJSON* CreateStepRecord(const std::string& step);
