// QO_INIT: from the game's launch text to the channel data, the session, the
// platform's init answer and the game data handed back to the game.
#pragma once

// QO_INIT with its launch text (NULL counts as empty). Answers QO_INIT; no
// exception leaves it.
void Initialise(const wchar_t* launchText) noexcept;
