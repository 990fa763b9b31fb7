// The base of every skin control: name, text, position, size rules, colours,
// background image and visibility. Layout sets the position (SetPos) in one
// pass; painting only reads it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

#include "skin_values.h"

namespace ui {

class ControlHost;
class Container;

class Control {
 public:
  Control() = default;
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual std::wstring_view ClassName() const { return L"Control"; }

  const std::wstring& GetName() const { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }
  const std::wstring& GetText() const { return text_; }
  virtual void SetText(std::wstring text);

  bool IsVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  // Visible itself and inside visible parents (a page of a tab layout that is
  // not selected hides its controls).
  bool IsShown() const;
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Applies one skin attribute; false when the name is not one of this class.
  virtual bool SetAttribute(std::wstring_view name, std::wstring_view value);

  const RECT& GetPos() const { return pos_; }
  virtual void SetPos(const RECT& pos);
  const SkinLength& Width() const { return width_; }
  const SkinLength& Height() const { return height_; }
  void SetFixedWidth(int pixels) { width_ = {pixels, false}; }
  void SetFixedHeight(int pixels) { height_ = {pixels, false}; }
  bool IsFloat() const { return float_; }
  const SkinRect& FloatPos() const { return floatPos_; }

  ControlHost* GetHost() const { return host_; }
  Container* GetParent() const { return parent_; }

  // Buttons and embedded windows take the mouse; the window's caption area
  // does not drag through them.
  virtual bool TakesMouse() const { return false; }
  // The deepest shown control under the point (client coordinates), or null.
  virtual Control* FindAt(POINT point);
  virtual void ForEach(const std::function<void(Control&)>& visit) { visit(*this); }

  void Invalidate();
  virtual void Paint(HDC dc, const RECT& dirty);

  // Mouse states a host reports; buttons repaint on them.
  virtual void SetHot(bool hot) {}
  virtual void SetPressed(bool pressed) {}

 protected:
  friend class ControlHost;
  friend class Container;
  // Called once when the control joins a host whose window exists.
  virtual void DoInit() {}
  // The control or one of its parents was shown or hidden.
  virtual void OnShownChanged() {}
  virtual void PaintBackground(HDC dc);
  virtual void PaintStatusImage(HDC dc) {}
  virtual void PaintText(HDC dc) {}
  void PaintImage(HDC dc, const ImageSpec& image);

  std::wstring name_;
  std::wstring text_;
  RECT pos_{};
  SkinLength width_;
  SkinLength height_;
  bool float_ = false;
  SkinRect floatPos_;
  bool visible_ = true;
  bool enabled_ = true;
  std::optional<Argb> bkColor_;
  std::optional<ImageSpec> bkImage_;
  ControlHost* host_ = nullptr;
  Container* parent_ = nullptr;
};

}  // namespace ui
