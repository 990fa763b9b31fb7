// A label that takes the mouse: a press and a release inside it make its host
// send a "click" notification. Normal, hot, pushed and disabled images and
// fonts follow the mouse.
#pragma once

#include "label.h"

namespace ui {

class Button : public Label {
 public:
  std::wstring_view ClassName() const override { return L"Button"; }
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;
  bool TakesMouse() const override { return true; }

  bool IsHot() const { return hot_; }
  bool IsPressed() const { return pressed_; }
  void SetHot(bool hot) override;
  void SetPressed(bool pressed) override;

 protected:
  void PaintStatusImage(HDC dc) override;
  void PaintText(HDC dc) override;

 private:
  std::optional<ImageSpec> normalImage_, hotImage_, pushedImage_, disabledImage_;
  std::optional<int> hotFont_, pushedFont_;
  std::optional<Argb> hotTextColor_, pushedTextColor_;
  bool hot_ = false;
  bool pressed_ = false;
};

}  // namespace ui
