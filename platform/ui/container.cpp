/*
 * Positions and paints trees of controls. SetPos stores the container's own rectangle and lays out
 * its non-float children through the overridable LayoutChildren; float children are then placed
 * relative to the container's top-left corner. Hit testing goes through children from last to
 * first, while painting goes from first to last, clipped to the container. The vertical and
 * horizontal layouts share one space-splitting helper. The tab layout keeps only the selected
 * child visible.
 */
#include "container.h"

#include <algorithm>

#include "control_host.h"

namespace ui {

// Only the parent link is set here. host_ is given to the whole tree by ControlHost::AttachRoot.
void Container::Add(std::unique_ptr<Control> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  if (host_) host_->NeedUpdate();
}

Control* Container::GetItemAt(int index) const {
  // An out-of-range index, negative ones included, yields null.
  return index >= 0 && index < GetCount() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

void Container::SetPos(const RECT& pos) {
  Control::SetPos(pos);
  // The base container gives each non-float visible child the whole area, so those children
  // overlap.
  LayoutChildren(pos);
  for (auto& child : children_) {
    // Floats are placed after the layout pass, and each uses the container's newly set pos_.
    if (child->IsFloat() && child->IsVisible()) PlaceFloat(*child);
  }
}

void Container::PlaceFloat(Control& child) const {
  const SkinRect& p = child.FloatPos();
  // Example: container at left 100, top 50, pos 10,20,0,0, fixed width 80, fixed height 30. The
  // rectangle starts as 110,70,110,70; the empty width and height then give right 190 and bottom
  // 100.
  RECT rect{pos_.left + p.left, pos_.top + p.top, pos_.left + p.right, pos_.top + p.bottom};
  // A float position may give only its top-left corner and leave the size to
  // the width and height attributes.
  if (!child.Width().stretch && p.right - p.left <= 0) rect.right = rect.left + child.Width().pixels;
  if (!child.Height().stretch && p.bottom - p.top <= 0) rect.bottom = rect.top + child.Height().pixels;
  child.SetPos(rect);
}

void Container::LayoutChildren(const RECT& area) {
  for (auto& child : children_) {
    if (!child->IsFloat() && child->IsVisible()) child->SetPos(area);
  }
}

Control* Container::FindAt(POINT point) {
  if (!visible_ || !PtInRect(&pos_, point)) return nullptr;
  // Later children paint over earlier ones, so they are hit first.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    // A hidden child, or one the point misses, returns null, so the search goes on to earlier
    // children.
    if (Control* hit = (*it)->FindAt(point)) return hit;
  }
  // Even with no child hit, the container itself is the result; the host then checks TakesMouse.
  return this;
}

void Container::ForEach(const std::function<void(Control&)>& visit) {
  visit(*this);
  for (auto& child : children_) child->ForEach(visit);
}

void Container::Paint(HDC dc, const RECT& dirty) {
  RECT overlap;
  if (!visible_ || !IntersectRect(&overlap, &pos_, &dirty)) return;
  // The background and images are painted under their own clip. The children are then clipped
  // again to this container, and RestoreDC removes that clip before siblings paint.
  Control::Paint(dc, dirty);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, pos_.left, pos_.top, pos_.right, pos_.bottom);
  for (auto& child : children_) child->Paint(dc, dirty);
  RestoreDC(dc, saved);
}

void Container::OnShownChanged() {
  for (auto& child : children_) child->OnShownChanged();
}

namespace {

// Sizes along the stacking direction: fixed lengths first (clamped to what is
// left), the rest shared equally by the stretching children.
template <class LengthOf>
std::vector<int> ShareSpace(const std::vector<Control*>& children, int space, LengthOf lengthOf) {
  // Example: space 301, one fixed child of 100 and two stretching children. Then rest = 201; the
  // first stretching child gets 201/2 = 100 and the last gets 201-100 = 101. With fixed lengths of
  // 100 and 250 in 300 pixels, the second is clamped to 200 and the stretching children get 0.
  std::vector<int> sizes(children.size(), 0);
  int fixed = 0, stretching = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    const SkinLength& length = lengthOf(*children[i]);
    if (length.stretch) {
      ++stretching;
    } else {
      // Negative lengths become 0, and no fixed child can take more than is still free.
      sizes[i] = std::clamp(length.pixels, 0, std::max(0, space - fixed));
      fixed += sizes[i];
    }
  }
  const int rest = std::max(0, space - fixed);
  int given = 0, seen = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    if (!lengthOf(*children[i]).stretch) continue;
    ++seen;
    // The last stretching child takes the remainder, so the sizes add up exactly to rest.
    sizes[i] = seen == stretching ? rest - given : rest / stretching;
    given += sizes[i];
  }
  return sizes;
}

// Hidden and float children take no space and keep whatever position they had.
std::vector<Control*> Stacked(const std::vector<std::unique_ptr<Control>>& children) {
  std::vector<Control*> out;
  for (auto& child : children) {
    if (!child->IsFloat() && child->IsVisible()) out.push_back(child.get());
  }
  return out;
}

}  // namespace

void VerticalLayout::LayoutChildren(const RECT& area) {
  const auto stacked = Stacked(children_);
  const auto heights =
      ShareSpace(stacked, area.bottom - area.top, [](const Control& c) -> const SkinLength& { return c.Height(); });
  int top = area.top;
  for (size_t i = 0; i < stacked.size(); ++i) {
    const SkinLength& width = stacked[i]->Width();
    // A fixed width is capped at the area's right edge; a stretching width fills the area.
    const int right = width.stretch ? area.right : std::min<LONG>(area.right, area.left + width.pixels);
    stacked[i]->SetPos(RECT{area.left, top, right, top + heights[i]});
    top += heights[i];
  }
}

void HorizontalLayout::LayoutChildren(const RECT& area) {
  const auto stacked = Stacked(children_);
  const auto widths =
      ShareSpace(stacked, area.right - area.left, [](const Control& c) -> const SkinLength& { return c.Width(); });
  int left = area.left;
  for (size_t i = 0; i < stacked.size(); ++i) {
    const SkinLength& height = stacked[i]->Height();
    const int bottom = height.stretch ? area.bottom : std::min<LONG>(area.bottom, area.top + height.pixels);
    stacked[i]->SetPos(RECT{left, area.top, left + widths[i], bottom});
    left += widths[i];
  }
}

bool TabLayout::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"selectedid") {
    // A value that does not parse keeps the previous selection but still counts as handled.
    if (auto v = ParseInt(value)) selected_ = *v;
    return true;
  }
  return Container::SetAttribute(name, value);
}

void TabLayout::DoInit() {
  // When selectedid is out of range, every child starts hidden.
  for (int i = 0; i < GetCount(); ++i) SetInitialVisibility(*children_[static_cast<size_t>(i)], i == selected_);
}

bool TabLayout::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return false;
  selected_ = index;
  // Goes through SetVisible, so each child that changes runs its OnShownChanged hooks and asks the
  // host for an update.
  for (int i = 0; i < GetCount(); ++i) children_[static_cast<size_t>(i)]->SetVisible(i == index);
  if (host_) host_->NeedUpdate();
  return true;
}

void TabLayout::LayoutChildren(const RECT& area) {
  for (auto& child : children_) {
    if (!child->IsFloat() && child->IsVisible()) child->SetPos(area);
  }
}

}  // namespace ui
