// A horizontal progress bar: the background image, and the fore image over the
// part that value covers between min and max.
#pragma once

#include "label.h"

namespace ui {

class Progress : public Label {
 public:
  std::wstring_view ClassName() const override { return L"Progress"; }
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

  int GetMinValue() const { return min_; }
  int GetMaxValue() const { return max_; }
  int GetValue() const { return value_; }
  void SetMinValue(int value);
  void SetMaxValue(int value);
  void SetValue(int value);

 protected:
  void PaintStatusImage(HDC dc) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
  std::optional<ImageSpec> foreImage_;
};

}  // namespace ui
