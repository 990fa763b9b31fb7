// Controls that hold others: vertical and horizontal layouts stack their
// children (fixed sizes first, the rest shared by the stretching ones); the tab
// layout shows one child at a time. Float children sit at their "pos" relative
// to the container.
#pragma once

#include <memory>
#include <vector>

#include "control.h"

namespace ui {

class Container : public Control {
 public:
  std::wstring_view ClassName() const override { return L"Container"; }

  void Add(std::unique_ptr<Control> child);
  Control* GetItemAt(int index) const;
  int GetCount() const { return static_cast<int>(children_.size()); }

  void SetPos(const RECT& pos) override;
  Control* FindAt(POINT point) override;
  void ForEach(const std::function<void(Control&)>& visit) override;
  void Paint(HDC dc, const RECT& dirty) override;

 protected:
  void OnShownChanged() override;
  // Places the children that are not float inside `area`.
  virtual void LayoutChildren(const RECT& area);
  void PlaceFloat(Control& child) const;
  // Before the controls are initialised: no repaint, no visibility hooks.
  static void SetInitialVisibility(Control& child, bool visible) { child.visible_ = visible; }

  std::vector<std::unique_ptr<Control>> children_;
};

class VerticalLayout : public Container {
 public:
  std::wstring_view ClassName() const override { return L"VerticalLayout"; }

 protected:
  void LayoutChildren(const RECT& area) override;
};

class HorizontalLayout : public Container {
 public:
  std::wstring_view ClassName() const override { return L"HorizontalLayout"; }

 protected:
  void LayoutChildren(const RECT& area) override;
};

class TabLayout : public Container {
 public:
  std::wstring_view ClassName() const override { return L"TabLayout"; }

  bool SelectItem(int index);
  int GetCurSel() const { return selected_; }
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

 protected:
  void LayoutChildren(const RECT& area) override;
  void DoInit() override;

 private:
  int selected_ = 0;
};

}  // namespace ui
