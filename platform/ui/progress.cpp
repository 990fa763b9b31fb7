/*
 * Keeps a progress range and value and paints the fore image clipped to the filled fraction of the
 * control's width, on top of what Label paints.
 */
#include "progress.h"

#include <algorithm>

namespace ui {

bool Progress::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"min") {
    if (auto v = ParseInt(value)) min_ = *v;
  } else if (name == L"max") {
    if (auto v = ParseInt(value)) max_ = *v;
  } else if (name == L"value") {
    if (auto v = ParseInt(value)) value_ = *v;
  } else if (name == L"foreimage") {
    foreImage_ = ParseImageSpec(value);
  } else if (name == L"hor") {
    // Only horizontal bars are drawn.
  } else {
    return Label::SetAttribute(name, value);
  }
  Invalidate();
  return true;
}

// The setters store values unclamped; the range is only enforced when painting.
void Progress::SetMinValue(int value) {
  min_ = value;
  Invalidate();
}

void Progress::SetMaxValue(int value) {
  max_ = value;
  Invalidate();
}

void Progress::SetValue(int value) {
  value_ = value;
  Invalidate();
}

void Progress::PaintStatusImage(HDC dc) {
  // An empty or inverted range draws no fore image at all.
  if (!foreImage_ || max_ <= min_) return;
  // 64-bit math keeps value minus min and width times done from overflowing. Worked: a 200-pixel
  // bar with min 0, max 100 and value 30 gives right = left + 200*30/100 = left + 60; a value past
  // max fills the whole bar.
  const long long span = static_cast<long long>(max_) - min_;
  const long long done = std::clamp<long long>(static_cast<long long>(value_) - min_, 0, span);
  const LONG right = pos_.left + static_cast<LONG>((pos_.right - pos_.left) * done / span);
  // SaveDC and RestoreDC undo the clip, so painting after this is not cut to the filled part.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, pos_.left, pos_.top, right, pos_.bottom);
  PaintImage(dc, *foreImage_);
  RestoreDC(dc, saved);
}

}  // namespace ui
