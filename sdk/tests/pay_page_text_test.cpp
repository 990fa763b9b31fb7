/*
 * Checks the pay page's pure helpers without loading any channel library: fen-to-yuan text, the
 * micro-client chid rule, popup sizes from the channel table, reading ext and url_params, the hall
 * pay object and command, amount conversion, and id text. Each test feeds literal JSON or numbers
 * and compares exact results.
 */
#include "channels/pay_page_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "channels/channel_table.h"
#include "text/cjson_ptr.h"

namespace {

// Whole yuan, then up to two fen digits with a trailing zero dropped. For example, 1005 becomes
// "10.05" and 1050 becomes "10.5". Negative input gives "0", and INT_MAX gives "21474836.47".
TEST(FenToYuan, WholeYuanThenUpToTwoDigitsWithoutATrailingZero) {
  const struct {
    int fen;
    const char* yuan;
  } cases[] = {{1000, "10"}, {1050, "10.5"}, {1005, "10.05"}, {10, "0.1"}, {5, "0.05"},   {-3, "0"},
               {0, "0"},     {1, "0.01"},    {99, "0.99"},    {100, "1"}, {1999999, "19999.99"},
               {INT_MAX, "21474836.47"}};
  for (const auto& c : cases) EXPECT_EQ(fenToYuan(c.fen), c.yuan) << c.fen;
}

TEST(MicroClientRule, ChidAfterQuestionMarkOrAmpersand) {
  EXPECT_EQ(AppendMicroClientChid("https://pay.example/p"), "https://pay.example/p?chid=2");
  EXPECT_EQ(AppendMicroClientChid("https://pay.example/p?o=1"), "https://pay.example/p?o=1&chid=2");
  // An existing '?' means '&' is used, even when nothing follows the '?'.
  EXPECT_EQ(AppendMicroClientChid("https://pay.example/p?"), "https://pay.example/p?&chid=2");
}

TEST(PayPopupSize, EachPopupChannelHasItsSizeOthersNone) {
  // A row whose popup width is 0 counts as having no popup.
  const auto PayPopupSize = [](int channel) -> std::optional<PopupSize> {
    const PopupSize size = ChannelRowFor(channel).popupSize;
    if (size.width == 0) return std::nullopt;
    return size;
  };
  const struct {
    int channel;
    int width;
    int height;
  } sized[] = {{5, 800, 600}, {6, 800, 600}, {7, 800, 600},  {8, 800, 600},  {9, 800, 600},
               {10, 800, 600}, {12, 680, 600}, {13, 660, 450}, {14, 761, 490}, {15, 600, 460}};
  for (const auto& c : sized) {
    const auto size = PayPopupSize(c.channel);
    ASSERT_TRUE(size) << c.channel;
    EXPECT_EQ(size->width, c.width) << c.channel;
    EXPECT_EQ(size->height, c.height) << c.channel;
  }
  // Channels outside the table, 16 and -1, also have no popup size.
  for (int channel : {0, 1, 2, 3, 4, 11, 16, -1}) EXPECT_FALSE(PayPopupSize(channel)) << channel;
}

// Each failure leaves params false and names its problem. The last check shows that upper-case
// keys are still found, and that extra members such as amount are ignored.
TEST(PayPageParams, ExtMustBeAJsonObjectTextWithAStringUrl) {
  const struct {
    const char* data;
    const char* problem;
  } cases[] = {
      {R"({})", "no ext"},
      {R"({"ext":{"url_params":"u"}})", "ext is not a string"},
      {R"({"ext":"not json"})", "ext is not a JSON object"},
      {R"({"ext":"[1]"})", "ext is not a JSON object"},
      {R"({"ext":"{\"sandbox\":1}"})", "no url_params"},
      {R"({"ext":"{\"url_params\":5}"})", "no url_params"},
  };
  for (const auto& c : cases) {
    CJsonPtr data(cJSON_Parse(c.data));
    const PayPageParams page = ReadPayPageParams(data.get());
    EXPECT_FALSE(page.params) << c.data;
    EXPECT_EQ(page.problem, c.problem) << c.data;
  }
  CJsonPtr data(cJSON_Parse(R"({"EXT":"{\"URL_PARAMS\":\"https://p/?o=1\",\"amount\":5}"})"));
  const PayPageParams page = ReadPayPageParams(data.get());
  ASSERT_TRUE(page.params);
  EXPECT_EQ(page.urlParams, "https://p/?o=1");
}

TEST(HallPayObject, MembersInOrderWithTheirTypesOnlyWhenPresent) {
  // Both inputs are kept alive by CJsonPtr, while the built object is freed after its text is
  // taken.
  CJsonPtr channelData(cJSON_Parse(R"({"id":"O","key":"K","pfkey":"PK","port":"9000"})"));
  CJsonPtr params(cJSON_Parse(R"({"url_params":"U","sandbox":1,"channel_appid":"A","amount":5})"));
  EXPECT_EQ(CJsonText(BuildHallPayObject(params.get(), channelData.get()).get()),
            R"({"action":"buy","sandbox":1,"appid":"A","goodstokenurl":"U","openid":"O","openkey":"K"})");
  CJsonPtr bare(cJSON_Parse(R"({"url_params":"U"})"));
  CJsonPtr noIds(cJSON_Parse(R"({})"));
  EXPECT_EQ(CJsonText(BuildHallPayObject(bare.get(), noIds.get()).get()), R"({"action":"buy","goodstokenurl":"U"})");
  // Copies: the sources keep their members.
  EXPECT_EQ(CJsonText(params.get()), R"({"url_params":"U","sandbox":1,"channel_appid":"A","amount":5})");
}

TEST(HallPayCommand, OpensTheEmbeddedDialogOnTheHallsPayPage) {
  // The host and the param are inserted as given, with no further encoding.
  EXPECT_EQ(BuildHallPayCommand("hall.test.invalid", "%7B%7D"),
            "qqgameprotocol:///openembedwebdialog Caption=支付 Width=800 Height=680 New=1 "
            "Url=https://hall.test.invalid/midaspay/?param=%7B%7D");
}

// Numbers are rounded (1049.5 becomes 1050, 1049.4 becomes 1049). Strings keep their leading
// digits: "12abc" gives 12 and "abc" gives 0. Booleans, null and 3e10 give nothing.
// Sdk360AmountFen cuts toward zero and refuses values outside the 32-bit range, as well as NaN.
TEST(PayAmounts, IqiyiRoundsNumbersAndReadsStringsWith360CutsTowardZero) {
  const struct {
    const char* json;
    std::optional<int> fen;
  } iqiyi[] = {{"1050", 1050},       {"1049.5", 1050},   {"1049.4", 1049},      {R"("1000")", 1000},
               {R"("12abc")", 12},   {R"("abc")", 0},    {"-3", -2},            {"true", std::nullopt},
               {"null", std::nullopt}, {"3e10", std::nullopt}, {"2147483647", INT_MAX}};
  for (const auto& c : iqiyi) {
    CJsonPtr item(cJSON_Parse(c.json));
    EXPECT_EQ(RoundedAmountFen(item.get()), c.fen) << c.json;
  }
  EXPECT_EQ(Sdk360AmountFen(1999.9), 1999);
  EXPECT_EQ(Sdk360AmountFen(-1.9), -1);
  EXPECT_EQ(Sdk360AmountFen(2147483647.5), INT32_MAX);
  EXPECT_FALSE(Sdk360AmountFen(2147483648.0));
  EXPECT_FALSE(Sdk360AmountFen(-2147483649.0));
  EXPECT_FALSE(Sdk360AmountFen(std::nan("")));
}

TEST(PayIdText, StringsAsTheyAreNumbersAsIntegerText) {
  CJsonPtr object(cJSON_Parse(R"({"s":"o-1","n":3000000000,"b":true})"));
  EXPECT_EQ(PayIdText(cJSON_GetObjectItem(object.get(), "s")), "o-1");
  // Numbers become integer text even beyond 32 bits. Booleans and missing members give nothing.
  EXPECT_EQ(PayIdText(cJSON_GetObjectItem(object.get(), "n")), "3000000000");
  EXPECT_FALSE(PayIdText(cJSON_GetObjectItem(object.get(), "b")));
  EXPECT_FALSE(PayIdText(cJSON_GetObjectItem(object.get(), "missing")));
}

}  // namespace
