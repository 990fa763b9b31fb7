/*
 * Checks BuildSkinTree turning skin XML into a control tree and host settings. Build wraps each
 * body in a Window element, 400 by 300 by default. The tests cover Window attributes reaching the
 * host's attributes, built-in classes versus classes left to the factory, duplicate names, text
 * that is refused, layout geometry after SetPos, and tab page visibility.
 */
#include "ui/skin_builder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/button.h"
#include "ui/container.h"
#include "ui/label.h"
#include "ui/progress.h"

namespace {

using namespace ui;

// Answers "Custom" with a label and records every class it is asked for.
class RecordingFactory : public ControlFactory {
 public:
  // Records every class it is asked for, in request order, including the ones it cannot make; only
  // "Custom" gets a control.
  Control* CreateControl(std::wstring_view className) override {
    asked.emplace_back(className);
    return className == L"Custom" ? new Label : nullptr;
  }
  std::vector<std::wstring> asked;
};

// The body sits between the header and "</Window>", so a caller's own header must be an open tag,
// not one ending in "/>".
std::unique_ptr<Control> Build(const std::string& body, ControlHost& host, ControlFactory* factory = nullptr,
                               const std::string& window = "<Window size=\"400,300\">") {
  return BuildSkinTree(window + body + "</Window>", host, factory);
}

TEST(SkinBuilder, WindowElementConfiguresTheHost) {
  ControlHost host;
  ASSERT_TRUE(Build("<Control/>", host, nullptr,
                    "<Window size=\"960,620\" sizebox=\"6,6,6,6\" caption=\"0,0,0,340\" mininfo=\"960,620\" "
                    "maxinfo=\"961,621\" roundcorner=\"4,4\" showshadow=\"true\">"));
  const WindowAttributes& a = host.Attributes();
  EXPECT_EQ(a.size, (SkinSize{960, 620}));
  EXPECT_EQ(a.sizeBox, (SkinRect{6, 6, 6, 6}));
  EXPECT_EQ(a.caption, (SkinRect{0, 0, 0, 340}));
  EXPECT_EQ(a.minInfo, (SkinSize{960, 620}));
  EXPECT_EQ(a.maxInfo, (SkinSize{961, 621}));
  EXPECT_EQ(a.roundCorner, (SkinSize{4, 4}));
}

// Built-in classes never reach the factory; only "Custom" and "Nobody" do.
TEST(SkinBuilder, BuildsEveryBuiltInClassAndAsksTheFactoryForOthers) {
  ControlHost host;
  RecordingFactory factory;
  auto root = Build(
      "<VerticalLayout name=\"v\">"
      "  <HorizontalLayout name=\"h\"><Label name=\"l\" text=\"支付\"/><Button name=\"b\"/></HorizontalLayout>"
      "  <TabLayout name=\"t\"><Control name=\"c\"/></TabLayout>"
      "  <Progress name=\"p\" min=\"0\" max=\"100\" value=\"30\"/>"
      "  <WebBrowser name=\"w\" homepage=\"about:blank\"/>"
      "  <Custom name=\"custom\" text=\"made by the factory\"/>"
      "  <Nobody name=\"n\"><Label name=\"lost\"/></Nobody>"
      "</VerticalLayout>",
      host, &factory);
  ASSERT_TRUE(root);
  host.AttachRoot(std::move(root));
  const std::pair<const wchar_t*, const wchar_t*> expected[] = {
      {L"v", L"VerticalLayout"}, {L"h", L"HorizontalLayout"}, {L"l", L"Label"},      {L"b", L"Button"},
      {L"t", L"TabLayout"},      {L"c", L"Control"},          {L"p", L"Progress"},   {L"w", L"WebBrowser"},
      {L"custom", L"Label"},
  };
  for (const auto& [name, className] : expected) {
    Control* control = host.FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->ClassName(), className) << name;
  }
  EXPECT_EQ(host.FindControl(L"l")->GetText(), L"支付");
  EXPECT_EQ(host.FindControl(L"custom")->GetText(), L"made by the factory");
  EXPECT_EQ(dynamic_cast<Progress*>(host.FindControl(L"p"))->GetValue(), 30);
  // An unknown class is skipped with its children.
  EXPECT_EQ(host.FindControl(L"n"), nullptr);
  EXPECT_EQ(host.FindControl(L"lost"), nullptr);
  // The Label inside Nobody is never asked about because the whole unknown subtree is skipped
  // before its children are read.
  EXPECT_EQ(factory.asked, (std::vector<std::wstring>{L"Custom", L"Nobody"}));
}

// FindControl answers the control built last, here the nested label.
TEST(SkinBuilder, OfTwoControlsWithOneNameTheLaterWins) {
  ControlHost host;
  host.AttachRoot(Build("<VerticalLayout><Label name=\"labelTip\" text=\"提示\"/>"
                        "<HorizontalLayout><Label name=\"labelTip\" text=\"message\"/></HorizontalLayout>"
                        "</VerticalLayout>",
                        host));
  ASSERT_NE(host.FindControl(L"labelTip"), nullptr);
  EXPECT_EQ(host.FindControl(L"labelTip")->GetText(), L"message");
}

TEST(SkinBuilder, RefusesTextThatIsNoSkin) {
  ControlHost host;
  // Refused in turn: empty text, text that is not XML, an unclosed element, a root other than
  // Window, a Window holding only a Font, and a Window whose only child is unknown when there is
  // no factory.
  for (const std::string text : {"", "not xml", "<Window><Label></Window>", "<Dialog><Label/></Dialog>",
                                 "<Window size=\"1,1\"><Font name=\"x\" size=\"9\"/></Window>",
                                 "<Window><Nobody/></Window>"}) {
    EXPECT_FALSE(BuildSkinTree(text, host, nullptr)) << text;
  }
}

TEST(SkinBuilder, LayoutsStackFixedSizesAndShareTheRest) {
  ControlHost host;
  auto root = Build(
      "<VerticalLayout>"
      "  <HorizontalLayout name=\"row\" height=\"30\">"
      "    <Label name=\"caption\"/><Button name=\"close\" width=\"40\" height=\"40\"/>"
      "  </HorizontalLayout>"
      "  <Control name=\"a\" width=\"*\" height=\"*\"/>"
      "  <Control name=\"b\" width=\"100\"/>"
      "  <Label name=\"floating\" float=\"true\" pos=\"320,320,0,0\" width=\"50\" height=\"13\"/>"
      "  <Label name=\"placed\" float=\"true\" pos=\"10,20,30,40\"/>"
      "  <Control name=\"hidden\" height=\"50\" visible=\"false\"/>"
      "</VerticalLayout>",
      host);
  ASSERT_TRUE(root);
  host.AttachRoot(std::move(root));
  // Setting the root's position lays out the whole tree.
  host.GetRoot()->SetPos(RECT{0, 0, 400, 300});
  // The row is fixed at 30 pixels. In the row, the 40-pixel button sits at the right end, is cut
  // to the row's height of 30, and the label takes the other 360. Below the row, a and b split the
  // remaining 270 into 135 each, and the hidden control takes no space. The floating labels ignore
  // the stacking: pos 320,320 with a size of 50 by 13 gives 370,333, and with no size the pos is
  // used as given.
  const std::pair<const wchar_t*, RECT> expected[] = {
      {L"row", {0, 0, 400, 30}},          {L"caption", {0, 0, 360, 30}}, {L"close", {360, 0, 400, 30}},
      {L"a", {0, 30, 400, 165}},          {L"b", {0, 165, 100, 300}},    {L"floating", {320, 320, 370, 333}},
      {L"placed", {10, 20, 30, 40}},
  };
  for (const auto& [name, rect] : expected) {
    const RECT& pos = host.FindControl(name)->GetPos();
    EXPECT_TRUE(EqualRect(&pos, &rect)) << name << ": " << pos.left << "," << pos.top << "," << pos.right << ","
                                        << pos.bottom;
  }
}

// The first page starts selected; selecting an index past the end answers false and keeps the
// selection.
TEST(SkinBuilder, TabLayoutShowsOnlyTheSelectedPage) {
  ControlHost host;
  host.AttachRoot(Build("<TabLayout name=\"tab\"><Control name=\"p0\"/><Control name=\"p1\"/></TabLayout>", host));
  auto* tab = dynamic_cast<TabLayout*>(host.FindControl(L"tab"));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_TRUE(host.FindControl(L"p0")->IsShown());
  EXPECT_FALSE(host.FindControl(L"p1")->IsShown());
  EXPECT_TRUE(tab->SelectItem(1));
  EXPECT_FALSE(host.FindControl(L"p0")->IsShown());
  EXPECT_TRUE(host.FindControl(L"p1")->IsShown());
  EXPECT_FALSE(tab->SelectItem(2));
  EXPECT_EQ(tab->GetCurSel(), 1);
}

}  // namespace
