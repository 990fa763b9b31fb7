/*
 * Tests the two helpers behind the privilege dialogs: the lookup from a six-letter page key to its
 * Chinese caption, and the builder of the hall protocol command that opens that page in an
 * embedded web dialog, with caption, sizes, key and host placed into fixed text.
 */
#include "flows/privilege_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrivilegePageCaption, KnowsExactlyTheSixPages) {
  const struct {
    const char* key;
    const wchar_t* caption;
  } rows[] = {{"yqlbtq", L"游券礼包特权"}, {"gjwktq", L"高阶玩咖特权"}, {"srzstq", L"生日专属特权"},
              {"zsfwtq", L"专属服务特权"}, {"czgxtq", L"充值共享特权"}, {"tqhqsm", L"特权获取说明"}};
  // Every listed key must give exactly its own caption, so the table in the helper and this table
  // have to stay the same six pairs.
  for (const auto& row : rows) {
    const wchar_t* caption = PrivilegePageCaption(row.key);
    ASSERT_NE(caption, nullptr) << row.key;
    EXPECT_EQ(std::wstring(caption), row.caption);
  }
  // The match is exact: other case, a trailing blank, a shorter prefix, the empty text and an
  // unknown key all give null.
  for (const char* key : {"CZGXTQ", "czgxtq ", "czgxt", "", "dawanka"}) {
    EXPECT_EQ(PrivilegePageCaption(key), nullptr) << key;
  }
  EXPECT_EQ(PrivilegePageCaption(nullptr), nullptr);
}

TEST(PrivilegeDialogCommand, PutsCaptionSizesAndKeyIntoTheHallLink) {
  EXPECT_EQ(PrivilegeDialogCommand(L"充值共享特权", 800, 600, "czgxtq", L"mini.example"),
            L"qqgameprotocol:///openembedwebdialog Caption=充值共享特权 Width=800 Height=600 New=1 "
            L"Url=https://mini.example/dawanka2/#/czgxtq");
  // Sizes pass unchanged, a minus sign where negative.
  EXPECT_EQ(PrivilegeDialogCommand(L"特权获取说明", -5, 0, "tqhqsm", L"h"),
            L"qqgameprotocol:///openembedwebdialog Caption=特权获取说明 Width=-5 Height=0 New=1 "
            L"Url=https://h/dawanka2/#/tqhqsm");
  // The int extremes come out as their full decimal text, so the size formatting neither clamps
  // nor overflows.
  EXPECT_EQ(PrivilegeDialogCommand(L"c", INT32_MIN, INT32_MAX, "k", L"h"),
            L"qqgameprotocol:///openembedwebdialog Caption=c Width=-2147483648 Height=2147483647 New=1 "
            L"Url=https://h/dawanka2/#/k");
}

}  // namespace
