// A line of text in the control's rectangle: colour, font (by the skin's font
// id), horizontal and vertical alignment.
#pragma once

#include "control.h"

namespace ui {

class Label : public Control {
 public:
  std::wstring_view ClassName() const override { return L"Label"; }
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

  Argb GetTextColor() const { return textColor_; }
  int GetFont() const { return font_; }

 protected:
  void PaintText(HDC dc) override;
  void DrawLabelText(HDC dc, Argb color, int font);

  Argb textColor_ = 0xFF000000;
  int font_ = -1;  // -1: the skin's default font
  HAlign hAlign_ = HAlign::Left;
  VAlign vAlign_ = VAlign::Center;
};

}  // namespace ui
