/*
 * Parses the ANSI command text with jsoncpp's Reader. Text that fails to parse is compared against
 * the two literal forms. Parsed text is an exit command only when it is an object whose "type" is
 * the integer 1. Example: {"type":1,"game_id":"7"} is an exit command with gameId 0, because a
 * string id is ignored.
 */
#include "core/game_exit_command.h"

#include <json/reader.h>
#include <json/value.h>

GameExitCommand ParseGameExitCommand(const std::string& ansiText) {
  GameExitCommand command;
  Json::Value root;
  Json::Reader reader;
  if (!reader.parse(ansiText, root)) {
    command.literal = ansiText == "type:1" || ansiText == "{type:1}";
    command.isExit = command.literal;
    return command;
  }
  command.parsed = true;
  if (!root.isObject()) return command;
  const Json::Value& type = root["type"];
  if (!type.isInt() || type.asInt() != 1) return command;
  command.isExit = true;
  const Json::Value& gameId = root["game_id"];
  if (gameId.isInt()) command.gameId = gameId.asInt();
  return command;
}
