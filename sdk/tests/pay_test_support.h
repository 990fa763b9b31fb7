// Shared by the pay tests: the game's answers, and the platform requests
// recorded instead of sent (step reports and make_order).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform_api/api_client.h"
#include "platform_request.h"
#include "qonet.h"
#include "session/session.h"
#include "text/cjson_ptr.h"

struct GameAnswer {
  std::wstring type;
  int code;
  std::wstring msg;
  std::wstring data;
  std::wstring channel;
  bool operator==(const GameAnswer&) const = default;
};

inline void PrintTo(const GameAnswer& a, std::ostream* out) {
  *out << "{code " << a.code << ", msg of " << a.msg.size() << " units, data of " << a.data.size() << " units}";
}

inline std::vector<GameAnswer>& GameAnswers() {
  static std::vector<GameAnswer> answers;
  return answers;
}

inline void RecordGameAnswer(const wchar_t* type, int code, const wchar_t* msg, const wchar_t* data,
                             const wchar_t* channel) {
  GameAnswers().push_back({type, code, msg, data, channel});
}

inline GameAnswer PayAnswerOf(int code, const std::wstring& msg) { return {L"QO_PAY", code, msg, L"", L""}; }

struct PostedRequest {
  std::string url;
  std::string json;  // the request object as sent
};

// A logged-in session on `channel` whose requests are recorded: step reports
// answer code 0, make_order answers makeOrderAnswer (or goes through
// makeOrderPost when that is set).
class PayTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionForTest();
    GetCommonParamsCache().clear();
    GameAnswers().clear();
    RegisterCallback(RecordGameAnswer);
    SdkSession& session = Session();
    session.sIsLogined = true;
    session.sUserId = "42";
    session.sChannelID = 4;
    session.sChannelData = "channel=tarno&game_id=9";
    SetHttpPostForTest([this](const std::string& url, const std::string& body) {
      posted.push_back({url, DecodeRequestBody(body)});
      if (url.find("&ac=make_order") == std::string::npos) return std::string(R"({"code":0,"msg":"ok","data":{}})");
      return makeOrderPost ? makeOrderPost(url, body) : makeOrderAnswer;
    });
  }
  void TearDown() override {
    SetHttpPostForTest(nullptr);
    ResetSessionForTest();
    GetCommonParamsCache().clear();
  }

  // The steps reported so far, in order.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const auto& request : posted) {
      if (request.url.find("&ac=sdk_step_report") == std::string::npos) continue;
      CJsonPtr json(cJSON_Parse(request.json.c_str()));
      const char* step = cJSON_GetStringValue(cJSON_GetObjectItem(json.get(), "step"));
      steps.push_back(step != nullptr ? step : "?");
    }
    return steps;
  }

  std::vector<std::string> MakeOrderRequests() const {
    std::vector<std::string> requests;
    for (const auto& request : posted) {
      if (request.url.find("&ac=make_order") != std::string::npos) requests.push_back(request.json);
    }
    return requests;
  }

  std::vector<PostedRequest> posted;
  std::string makeOrderAnswer = R"({"code":0,"msg":"ok","data":{}})";
  std::function<std::string(const std::string&, const std::string&)> makeOrderPost;
};
