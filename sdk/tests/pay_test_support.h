// Shared by the pay tests: a logged-in session whose platform is the unit
// tests' stand-in (make_order answered as a test says) and whose answers are
// recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text_convert.h"
#include "answer_recorder.h"
#include "channels/channel_table.h"
#include "platform_stub.h"
#include "session/session.h"

inline GameAnswer PayAnswerOf(int code, const std::wstring& msg) { return {"QO_PAY", code, base::WideToUtf8(msg), ""}; }

class PayTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
    StartRecordingAnswers();
    SdkSession& session = Session();
    session.sIsLogined = true;
    session.sUserId = "42";
    session.sChannelID = 4;
    session.sChannelData = "channel=tarno&game_id=9";
    NewPlatform();
  }
  void TearDown() override {
    platform_.reset();
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
  }

  // A fresh stand-in with nothing recorded; make_order answers makeOrderAnswer.
  void NewPlatform(const std::string& makeOrderAnswer = kPlainSuccess) {
    platform_.reset();
    platform_ = std::make_unique<PlatformStub>();
    platform_->Script("pay", "make_order", {makeOrderAnswer});
  }
  std::vector<std::string> Steps() const { return platform_->Steps(); }
  std::vector<std::string> MakeOrderRequests() const {
    std::vector<std::string> requests;
    for (const SentRequest* request : platform_->Requests("pay", "make_order")) requests.push_back(request->biz);
    return requests;
  }

  std::unique_ptr<PlatformStub> platform_;
};
