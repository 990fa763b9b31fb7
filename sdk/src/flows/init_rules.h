// The rules of the initialisation that need no Windows call: the platform's
// init answer and the game data handed to the game. The channels' own texts
// are their drivers'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cJSON.h"
#include "text/cjson_ptr.h"

// ---- the platform's answer ------------------------------------------------------

struct InitAnswer {
  enum class Kind {
    kUnreadable,  // not JSON, empty, no 32-bit integer "code", or a success without object "data"
    kRefused,     // "code" is not 0
    kSucceeded,
  };
  Kind kind = Kind::kUnreadable;
  int32_t code = 0;
  std::string msg;                // the refusal's "msg" text ("" when it has none)
  CJsonPtr root;                  // the whole answer
  const cJSON* data = nullptr;    // the success's "data" object, owned by root
};
InitAnswer ReadInitAnswer(const std::string& answerText);

// data.ext.bind_phone_url when it is a text.
std::optional<std::string> BindPhoneUrlBase(const cJSON* data);
std::string BindPhoneUrl(const std::string& base, const std::string& userId, const std::string& gameId,
                         const std::string& pfGameId, const std::string& packageId);

// ---- the game data of a success ---------------------------------------------------

struct GameData {
  std::string callbackKey;
  std::string serverId;
  std::string vipLevel;
  std::string channel;
  std::string client;
};
struct PrintedGameData {
  enum class Status { kPrinted, kNotCreated, kNotPrinted };
  Status status = Status::kNotCreated;
  std::string text;
};
// The five text members in their fixed order (the VIP level's member is
// kVipLevelMember), printed without formatting.
PrintedGameData PrintGameData(const GameData& data);
