/*
 * Implements the behaviour shared by all skin controls: applying attributes, tracking visibility
 * through the parent chain, and painting background, status image and text in that order under a
 * clip to the control's rectangle. Repaints and image loading go through host_, and without a host
 * they do nothing. Layout only stores the rectangle; drawing reads it later.
 */
#include "control.h"

#include "container.h"
#include "control_host.h"
#include "image.h"

namespace ui {

void Control::SetText(std::wstring text) {
  text_ = std::move(text);
  // Only the current rectangle is repainted; the text does not cause a new layout.
  Invalidate();
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // Lets containers pass the change on to their children's hooks before the host lays things out
  // again.
  OnShownChanged();
  if (host_) host_->NeedUpdate();
}

bool Control::IsShown() const {
  // Example: a visible button inside a tab page that is not selected finds the page's visible_
  // false and reports not shown.
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Invalidate();
}

// Values that do not parse leave the field unchanged, but the name still counts as handled and the
// control repaints. Only "visible" goes through its setter, so it also triggers a layout.
bool Control::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"name") {
    name_ = value;
  } else if (name == L"text") {
    text_ = value;
  } else if (name == L"width") {
    if (auto v = ParseLength(value)) width_ = *v;
  } else if (name == L"height") {
    if (auto v = ParseLength(value)) height_ = *v;
  } else if (name == L"float") {
    if (auto v = ParseBool(value)) float_ = *v;
  } else if (name == L"pos") {
    if (auto v = ParseRect(value)) floatPos_ = *v;
  } else if (name == L"visible") {
    if (auto v = ParseBool(value)) SetVisible(*v);
  } else if (name == L"enabled") {
    if (auto v = ParseBool(value)) enabled_ = *v;
  } else if (name == L"bkcolor") {
    bkColor_ = ParseColor(value);
  } else if (name == L"bkimage") {
    bkImage_ = ParseImageSpec(value);
  } else {
    return false;
  }
  Invalidate();
  return true;
}

void Control::SetPos(const RECT& pos) {
  pos_ = pos;
}

Control* Control::FindAt(POINT point) {
  // A hidden control is never hit, even when the point lies inside its rectangle.
  return visible_ && PtInRect(&pos_, point) ? this : nullptr;
}

void Control::Invalidate() {
  // Invalidates only the current rectangle; an area the control has just left is not repainted
  // here.
  if (host_) host_->Invalidate(pos_);
}

void Control::Paint(HDC dc, const RECT& dirty) {
  RECT overlap;
  if (!visible_ || !IntersectRect(&overlap, &pos_, &dirty)) return;
  // SaveDC and RestoreDC undo the clip, so the next sibling is not drawn inside this rectangle.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, pos_.left, pos_.top, pos_.right, pos_.bottom);
  PaintBackground(dc);
  PaintStatusImage(dc);
  PaintText(dc);
  RestoreDC(dc, saved);
}

void Control::PaintBackground(HDC dc) {
  if (bkColor_) FillColor(dc, pos_, *bkColor_);
  if (bkImage_) PaintImage(dc, *bkImage_);
}

void Control::PaintImage(HDC dc, const ImageSpec& image) {
  if (!host_) return;
  // GetImage returns null for an empty file name or an unreadable file, and then nothing is drawn.
  if (const Bitmap* bitmap = host_->GetImage(image.file)) DrawImage(dc, *bitmap, image, pos_);
}

}  // namespace ui
