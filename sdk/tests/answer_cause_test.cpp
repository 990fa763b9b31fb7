/*
 * Checks the words the game reads through QO_LAST_CAUSE: that each AnswerCause has a distinct
 * lowercase word, how libcurl results map through a transport cause to an answer cause, and how
 * each delivery settles the cause and then clears the noted ones. The fixture resets the causes
 * and installs a callback that reads the cause from inside the delivery. Comparing that inside
 * value with the one read after return shows the cause is settled before the game runs. The last
 * test shows the cause is kept per thread.
 */
#include "answers/answer_cause.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include <curl/curl.h>

#include "answers/callbacks.h"
#include "qonet.h"
#include "session/session.h"

namespace {

// What QO_LAST_CAUSE returned during the latest delivery, so it can be compared with the value
// read after the callback returns.
std::string gSeenInside;

void QONET_CALL ReadCauseInside(const wchar_t*, int, const wchar_t*, const wchar_t*, const wchar_t*) {
  gSeenInside = QO_LAST_CAUSE();
}

class AnswerCauseTest : public ::testing::Test {
 protected:
  // Resets first so a cause noted by an earlier test cannot leak in; the callback is set on the
  // session directly rather than through RegisterCallback.
  void SetUp() override {
    ResetAnswerCausesForTest();
    Session().sGameCallback = ReadCauseInside;
  }
  // The callback is cleared before the reset so later tests never deliver into ReadCauseInside.
  void TearDown() override {
    Session().sGameCallback = nullptr;
    ResetAnswerCausesForTest();
  }
};

TEST(AnswerCause, EachCauseHasItsOwnWord) {
  std::set<std::string> words;
  // Walks the integer values from kNone to kInternalError, so an enumerator outside that range
  // would go unchecked.
  for (int n = static_cast<int>(AnswerCause::kNone); n <= static_cast<int>(AnswerCause::kInternalError); ++n) {
    const std::string word = CauseWord(static_cast<AnswerCause>(n));
    // insert().second is false for a word already seen, which would make two causes
    // indistinguishable to the game.
    EXPECT_TRUE(words.insert(word).second) << word;
    // Only lowercase ASCII letters and underscores; the empty word of kNone also passes because
    // find_first_not_of returns npos.
    EXPECT_EQ(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << word;
  }
  EXPECT_EQ(std::string(CauseWord(AnswerCause::kNone)), "");
}

// libcurl's result of each way a request can fail, and the word the game reads.
TEST(AnswerCause, TransportFailuresAsTheGameReadsThem) {
  const struct {
    CURLcode curl;
    const char* word;
  } cases[] = {
      {CURLE_URL_MALFORMAT, "api_url_invalid"},     {CURLE_UNSUPPORTED_PROTOCOL, "api_url_invalid"},
      {CURLE_COULDNT_RESOLVE_HOST, "host_not_found"}, {CURLE_COULDNT_CONNECT, "platform_down"},
      {CURLE_SSL_CONNECT_ERROR, "tls_failed"},      {CURLE_PEER_FAILED_VERIFICATION, "tls_failed"},
      {CURLE_OPERATION_TIMEDOUT, "platform_timeout"}, {CURLE_GOT_NOTHING, "platform_closed"},
      {CURLE_PARTIAL_FILE, "platform_closed"},      {CURLE_RECV_ERROR, "platform_closed"},
      {CURLE_WRITE_ERROR, "answer_too_large"},      {CURLE_OUT_OF_MEMORY, "transport_failed"},
  };
  for (const auto& c : cases) {
    // Two steps: CauseOfCurlCode gives the transport cause and CauseOfTransport turns it into an
    // answer cause; curl_easy_strerror names the failing code in the message.
    EXPECT_STREQ(CauseWord(CauseOfTransport(CauseOfCurlCode(c.curl))), c.word) << curl_easy_strerror(c.curl);
  }
}

// A noted answer cause wins even at code 0 (channel_failed). Otherwise code 0 gives "ok" whatever
// the exchange was. A nonzero code takes the exchange cause (200 with kPlatformTimeout gives
// platform_timeout). With kOk it gives answer_unreadable, and with none at all internal_error.
TEST_F(AnswerCauseTest, AnAnswerTakesTheNotedCauseElseItsExchangeAndClearsBoth) {
  const struct {
    AnswerCause noted;
    AnswerCause exchange;
    int code;
    const char* word;
  } cases[] = {
      {AnswerCause::kNone, AnswerCause::kNone, 0, "ok"},
      {AnswerCause::kNone, AnswerCause::kPlatformDown, 0, "ok"},  // a step report failed, the answer did not
      {AnswerCause::kNone, AnswerCause::kPlatformTimeout, 200, "platform_timeout"},
      {AnswerCause::kNone, AnswerCause::kPlatformRefused, 1001, "platform_refused"},
      {AnswerCause::kNone, AnswerCause::kOk, 200, "answer_unreadable"},  // code 0 without what the export needs
      {AnswerCause::kNotLoggedIn, AnswerCause::kPlatformDown, 200, "not_logged_in"},
      {AnswerCause::kChannelFailed, AnswerCause::kNone, 0, "channel_failed"},  // the quit request's reason
      {AnswerCause::kNone, AnswerCause::kNone, 200, "internal_error"},
  };
  for (const auto& c : cases) {
    NoteExchangeCause(c.exchange);
    NoteAnswerCause(c.noted);
    // Delivering the answer settles the cause; gSeenInside must already hold it when the game is
    // called.
    payCallBack(c.code, L"m", L"");
    EXPECT_EQ(gSeenInside, c.word);
    EXPECT_STREQ(QO_LAST_CAUSE(), c.word);
    // Nothing carries over to the next answer.
    userBindPhoneStatusCallBack(L"m", L"");
    EXPECT_STREQ(QO_LAST_CAUSE(), "ok");
  }
}

TEST_F(AnswerCauseTest, WithoutACallbackTheCauseIsSettledAllTheSame) {
  Session().sGameCallback = nullptr;
  NoteAnswerCause(AnswerCause::kNotOffered);
  // The cause is settled even though no game callback exists to receive the answer.
  initCallBack(200, L"m", L"", L"");
  EXPECT_STREQ(QO_LAST_CAUSE(), "not_offered");
  loginCallBack(0, L"m", L"");
  EXPECT_STREQ(QO_LAST_CAUSE(), "ok");
}

TEST_F(AnswerCauseTest, EachThreadReadsItsOwnAnswersCause) {
  NoteAnswerCause(AnswerCause::kTlsFailed);
  roleCallBack(200, L"m", L"");
  std::string other = "unset";
  // The new thread has delivered nothing, so it reads kNone's empty word; join() comes before
  // other is read, so there is no race on it.
  std::thread([&other] { other = QO_LAST_CAUSE(); }).join();
  EXPECT_EQ(other, "");
  EXPECT_STREQ(QO_LAST_CAUSE(), "tls_failed");
}

}  // namespace
