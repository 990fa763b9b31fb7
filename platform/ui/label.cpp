/*
 * Reads a label's colour, font and alignment attributes and draws its text as one line in the
 * control's rectangle, cut with an ellipsis when it does not fit.
 */
#include "label.h"

#include "control_host.h"
#include "image.h"

namespace ui {

bool Label::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"textcolor") {
    // A value that fails to parse keeps the old setting, yet the attribute still counts as handled
    // and repaints.
    if (auto v = ParseColor(value)) textColor_ = *v;
  } else if (name == L"font") {
    if (auto v = ParseInt(value)) font_ = *v;
  } else if (name == L"align") {
    if (auto v = ParseHAlign(value)) hAlign_ = *v;
  } else if (name == L"valign") {
    if (auto v = ParseVAlign(value)) vAlign_ = *v;
  } else {
    return Control::SetAttribute(name, value);
  }
  Invalidate();
  return true;
}

void Label::PaintText(HDC dc) {
  DrawLabelText(dc, textColor_, font_);
}

void Label::DrawLabelText(HDC dc, Argb color, int font) {
  if (text_.empty() || !host_) return;
  UINT format = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  format |= hAlign_ == HAlign::Center ? DT_CENTER : hAlign_ == HAlign::Right ? DT_RIGHT : DT_LEFT;
  format |= vAlign_ == VAlign::Center ? DT_VCENTER : vAlign_ == VAlign::Bottom ? DT_BOTTOM : DT_TOP;
  // The host maps -1 or an unknown id to the default font; the old font is put back afterwards
  // because the DC is shared with other controls.
  HGDIOBJ old = SelectObject(dc, host_->GetFont(font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(color));
  RECT rect = pos_;
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &rect, format);
  SelectObject(dc, old);
}

}  // namespace ui
