// Images of the skin: decoded with WIC into premultiplied 32-bit bitmaps and
// drawn with alpha, optionally as a nine-patch (borders kept, middle stretched).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <windows.h>

#include "base/unique_any.h"
#include "skin_values.h"

namespace ui {

class Bitmap {
 public:
  Bitmap(HBITMAP handle, int width, int height) : handle_(handle), width_(width), height_(height) {}
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  HBITMAP handle() const { return handle_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  base::unique_hbitmap handle_;
  int width_;
  int height_;
};

// PNG, JPEG, BMP, ... bytes; null when WIC cannot decode them (or COM is not
// initialised on the thread).
std::unique_ptr<Bitmap> DecodeImage(const std::string& bytes);

// Draws `spec` into `control` (its dest is relative to the control).
void DrawImage(HDC dc, const Bitmap& bitmap, const ImageSpec& spec, const RECT& control);
void FillColor(HDC dc, const RECT& rect, Argb color);
COLORREF ToColorRef(Argb color);

}  // namespace ui
