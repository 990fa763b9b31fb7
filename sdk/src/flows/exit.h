// QO_EXIT: the logout report, the popups, the channel's resources and, on the
// Steam and platform PC channels, the launcher that tells the platform's
// desktop client that the game has ended.
#pragma once

// QO_EXIT. Answers nothing itself (the logout report answers
// QO_UPLOAD_ROLE); no exception leaves it.
void ExitGame() noexcept;
