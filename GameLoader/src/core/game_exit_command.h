// Recognising the exit command that the channel library passes when the game ends.
#pragma once
#include <string>

struct GameExitCommand {
  bool parsed = false;   // the text is valid JSON
  bool literal = false;  // not JSON, but exactly "type:1" or "{type:1}"
  bool isExit = false;   // "type" is the integer 1 (or one of the literals)
  int gameId = 0;        // "game_id" when it is an integer, else 0
};

// Reads the command text in the system ANSI code page. A JSON text that is
// not an object (a number, an array) is never an exit command.
GameExitCommand ParseGameExitCommand(const std::string& ansiText);
