// QO_UPLOAD_ROLE: role events to the platform, after the channel's own report
// where its driver has one.
#pragma once

#include <string>

// QO_UPLOAD_ROLE with the game's role JSON (NULL counts as ""). Answers
// QO_UPLOAD_ROLE once; no exception leaves it.
void UploadRole(const char* role) noexcept;

// The library's own report (login event 1, logout event 5): QO_UPLOAD_ROLE
// with the game's interception of those events switched off for this call
// alone, not for the game's calls from inside its answer.
void UploadRoleInternally(const std::string& roleText);
