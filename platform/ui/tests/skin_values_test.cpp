/*
 * Table and spot checks of the skin value parsers. Each parser must accept the forms skins use and
 * answer nullopt for malformed, out-of-range or over-long input.
 */
#include "ui/skin_values.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;

// Six hex digits get alpha FF and eight carry their own alpha. Surrounding spaces are trimmed. A
// value without # or 0x, one with four or nine digits, one with non-hex digits, and a bare "0x"
// are all refused.
TEST(SkinValues, Colors) {
  struct Case {
    const wchar_t* text;
    std::optional<Argb> color;
  } cases[] = {
      {L"#ABABAB", 0xFFABABABu},     {L"#FFF0F0F0", 0xFFF0F0F0u}, {L"0xFFF0F0F0", 0xFFF0F0F0u},
      {L"0X80112233", 0x80112233u},  {L" #008aff ", 0xFF008AFFu}, {L"#00000000", 0x00000000u},
      {L"ABABAB", std::nullopt},     {L"#ABAB", std::nullopt},    {L"#GGGGGG", std::nullopt},
      {L"#FFFFFFFFF", std::nullopt}, {L"", std::nullopt},         {L"0x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text), c.color) << c.text;
}

TEST(SkinValues, RectanglesAndSizes) {
  EXPECT_EQ(ParseRect(L"0,0,0,40"), (SkinRect{0, 0, 0, 40}));
  EXPECT_EQ(ParseRect(L" 902, 6 ,926,30"), (SkinRect{902, 6, 926, 30}));
  EXPECT_EQ(ParseRect(L"-3,-2,-1,0"), (SkinRect{-3, -2, -1, 0}));
  EXPECT_EQ(ParseSize(L"800,600"), (SkinSize{800, 600}));
  // An empty field refuses the whole value, and a trailing comma counts as an empty fifth field. A
  // field that overflows int also refuses the whole rectangle.
  for (const wchar_t* bad : {L"1,2,3", L"1,2,3,4,5", L"1,,3,4", L"a,b,c,d", L"", L"1,2,3,4,", L"99999999999,0,0,0"}) {
    EXPECT_FALSE(ParseRect(bad)) << bad;
  }
  for (const wchar_t* bad : {L"800", L"800,600,1", L"800;600", L",600"}) EXPECT_FALSE(ParseSize(bad)) << bad;
}

TEST(SkinValues, NumbersBooleansLengthsAndAlignment) {
  EXPECT_EQ(ParseInt(L"130"), 130);
  EXPECT_EQ(ParseInt(L"-7"), -7);
  EXPECT_FALSE(ParseInt(L"12px"));
  // 2147483648 is one past the largest int, so it is refused rather than wrapped.
  EXPECT_FALSE(ParseInt(L"2147483648"));
  EXPECT_EQ(ParseBool(L"true"), true);
  EXPECT_EQ(ParseBool(L"TRUE"), true);
  EXPECT_EQ(ParseBool(L"1"), true);
  EXPECT_EQ(ParseBool(L"false"), false);
  EXPECT_EQ(ParseBool(L"0"), false);
  EXPECT_FALSE(ParseBool(L"yes"));
  EXPECT_EQ(ParseLength(L"*"), (SkinLength{0, true}));
  EXPECT_EQ(ParseLength(L"40"), (SkinLength{40, false}));
  EXPECT_FALSE(ParseLength(L"-1"));
  EXPECT_EQ(ParseHAlign(L"center"), HAlign::Center);
  EXPECT_EQ(ParseHAlign(L"right"), HAlign::Right);
  EXPECT_FALSE(ParseHAlign(L"middle"));
  EXPECT_EQ(ParseVAlign(L"top"), VAlign::Top);
  EXPECT_EQ(ParseVAlign(L"vcenter"), VAlign::Center);
}

TEST(SkinValues, ImageSpecs) {
  ImageSpec plain;
  plain.file = L"gmin_normal.png";
  EXPECT_EQ(ParseImageSpec(L"gmin_normal.png"), plain);
  ImageSpec progress;
  progress.file = L"gprogress_bk.png";
  progress.corner = {3, 3, 3, 3};
  EXPECT_EQ(ParseImageSpec(L"file='gprogress_bk.png' corner='3,3,3,3'"), progress);
  // Fields in order: file, source, dest, corner, fade. The unknown key mask is ignored, and spaces
  // inside a quoted value are kept.
  ImageSpec full{L"a b.png", SkinRect{0, 0, 10, 10}, SkinRect{1, 2, 3, 4}, SkinRect{}, 128};
  EXPECT_EQ(ParseImageSpec(L" file='a b.png' source='0,0,10,10' dest='1,2,3,4' fade='128' mask='#FF00FF' "), full);
  // Refused: an unclosed quote, an unquoted value, a spec without a file, a corner with two
  // numbers, a fade above 255, and a bare name containing a quote.
  for (const wchar_t* bad : {L"", L"file='x.png", L"file=x.png", L"corner='1,1,1,1'", L"file='x.png' corner='1,1'",
                             L"file='x.png' fade='300'", L"it's.png"}) {
    EXPECT_FALSE(ParseImageSpec(bad)) << bad;
  }
}

}  // namespace
