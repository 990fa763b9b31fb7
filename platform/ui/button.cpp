/*
 * Applies a button's skin attributes and, at paint time, chooses its image, font and text colour
 * from its mouse state. The host reports hot and pressed through SetHot and SetPressed, and each
 * real change invalidates the button so it repaints. For images, disabled wins over pressed,
 * pressed wins over hot, and a state with no image of its own falls back to the normal image.
 */
#include "button.h"

namespace ui {

// Button attributes return true and repaint, including bindtabindex, which is accepted but changes
// nothing. Any other name goes to Label, whose result comes back without this Invalidate.
bool Button::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"normalimage") {
    normalImage_ = ParseImageSpec(value);
  } else if (name == L"hotimage") {
    hotImage_ = ParseImageSpec(value);
  } else if (name == L"pushedimage") {
    pushedImage_ = ParseImageSpec(value);
  } else if (name == L"disabledimage") {
    disabledImage_ = ParseImageSpec(value);
  } else if (name == L"hotfont") {
    hotFont_ = ParseInt(value);
  } else if (name == L"pushedfont") {
    pushedFont_ = ParseInt(value);
  } else if (name == L"hottextcolor") {
    hotTextColor_ = ParseColor(value);
  } else if (name == L"pushedtextcolor") {
    pushedTextColor_ = ParseColor(value);
  } else if (name == L"bindtabindex") {
    // Tab pages switched by the button: not used by our windows.
  } else {
    return Label::SetAttribute(name, value);
  }
  Invalidate();
  return true;
}

// Returns early when nothing changes, so moving the mouse within the same button does not repaint
// it again and again.
void Button::SetHot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  Invalidate();
}

void Button::SetPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  Invalidate();
}

// Each state is tested only when it has an image. A disabled and pressed button with no
// disabledimage but with a pushedimage therefore shows the pushed image.
void Button::PaintStatusImage(HDC dc) {
  const std::optional<ImageSpec>* image = &normalImage_;
  if (!enabled_ && disabledImage_) {
    image = &disabledImage_;
  } else if (pressed_ && pushedImage_) {
    image = &pushedImage_;
  } else if (hot_ && hotImage_) {
    image = &hotImage_;
  }
  // With no normalimage either, no status image is drawn and only the background shows.
  if (*image) PaintImage(dc, **image);
}

void Button::PaintText(HDC dc) {
  // A font id of 0 in hotfont/pushedfont means "as normal" in our skins.
  int font = font_;
  Argb color = textColor_;
  // Pressed takes precedence over hot. Unlike the images, the text does not depend on the enabled
  // state.
  if (pressed_) {
    if (pushedFont_ && *pushedFont_ > 0) font = *pushedFont_;
    if (pushedTextColor_) color = *pushedTextColor_;
  } else if (hot_) {
    if (hotFont_ && *hotFont_ > 0) font = *hotFont_;
    if (hotTextColor_) color = *hotTextColor_;
  }
  DrawLabelText(dc, color, font);
}

}  // namespace ui
