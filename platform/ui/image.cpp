/*
 * Decodes skin image bytes with WIC into premultiplied 32-bit top-down DIB sections and draws them
 * with per-pixel alpha plus a constant fade, either whole or as nine patches that keep the corners
 * unscaled. DecodeImage produces the Bitmap that DrawImage later selects into a temporary memory
 * DC for each draw, while FillColor and ToColorRef handle plain colours. Any failed decoding step
 * yields null rather than a partial bitmap.
 */
#include "image.h"

#include <algorithm>

#include <wincodec.h>

#include "com_types.h"

namespace ui {

std::unique_ptr<Bitmap> DecodeImage(const std::string& bytes) {
  // WIC takes the size as a DWORD, so the upper bound keeps the later static_cast from truncating;
  // empty input has nothing to decode.
  if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return nullptr;
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)))) {
    return nullptr;
  }
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  UINT width = 0, height = 0;
  // Each call runs only if the ones before it succeeded, so the first failure ends the chain. The
  // converter turns any source format into premultiplied BGRA, which the AC_SRC_ALPHA blend
  // expects. The 8192 limit caps the buffer at 8192*8192*4 = 268,435,456 bytes, which still fits
  // the UINT passed to CopyPixels.
  if (FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                          static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 8192 || height > 8192) {
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down rows, as WIC writes them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  // A null DC is enough for DIB_RGB_COLORS, and pixels then points at memory owned by the section.
  HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!handle) return nullptr;
  // The handle is wrapped before copying so that it is released when CopyPixels fails and null is
  // returned.
  auto bitmap = std::make_unique<Bitmap>(handle, static_cast<int>(width), static_cast<int>(height));
  // Rows are width*4 bytes, which matches a 32-bit DIB with no row padding.
  if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(pixels)))) return nullptr;
  return bitmap;
}

COLORREF ToColorRef(Argb color) {
  // Alpha is dropped and the channels are reordered for GDI: 0xFF336699 becomes RGB(0x33, 0x66,
  // 0x99).
  return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

void FillColor(HDC dc, const RECT& rect, Argb color) {
  const BYTE alpha = static_cast<BYTE>(color >> 24);
  // Fully transparent colours draw nothing; any other alpha fills opaquely, since FillRect ignores
  // it.
  if (alpha == 0 || IsRectEmpty(&rect)) return;
  const base::unique_hbrush brush(CreateSolidBrush(ToColorRef(color)));
  FillRect(dc, &rect, brush.get());
}

namespace {

void Blend(HDC dc, HDC source, const RECT& to, const RECT& from, BYTE fade) {
  // Empty or inverted rectangles are skipped, which is what happens to nine-patch cells whose
  // corner inset is zero.
  if (to.right <= to.left || to.bottom <= to.top || from.right <= from.left || from.bottom <= from.top) return;
  BLENDFUNCTION blend{AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
  // gdi32's own blend, which msimg32's AlphaBlend only forwards to: one DLL
  // less to load in every program on the toolkit.
  GdiAlphaBlend(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, source, from.left, from.top,
                from.right - from.left, from.bottom - from.top, blend);
}

}  // namespace

void DrawImage(HDC dc, const Bitmap& bitmap, const ImageSpec& spec, const RECT& control) {
  RECT dest = control;
  if (spec.dest) {
    // dest is relative to the control: dest 10,5,50,25 on a control at (100,200) draws to
    // (110,205)-(150,225).
    dest = {control.left + spec.dest->left, control.top + spec.dest->top, control.left + spec.dest->right,
            control.top + spec.dest->bottom};
  }
  RECT source{0, 0, bitmap.width(), bitmap.height()};
  if (spec.source) {
    // Each source edge is clamped into the bitmap, so a source of 0,0,500,40 on a 300-wide image
    // reads 0,0,300,40.
    source = {std::clamp(spec.source->left, 0, bitmap.width()), std::clamp(spec.source->top, 0, bitmap.height()),
              std::clamp(spec.source->right, 0, bitmap.width()), std::clamp(spec.source->bottom, 0, bitmap.height())};
  }
  const base::unique_hdc memoryDc(CreateCompatibleDC(dc));
  const HDC memory = memoryDc.get();
  HGDIOBJ old = SelectObject(memory, bitmap.handle());
  const BYTE fade = static_cast<BYTE>(spec.fade);
  const SkinRect& c = spec.corner;
  // A corner of all zeros draws the whole source rectangle stretched over the destination in one
  // blend.
  if (c == SkinRect{}) {
    Blend(dc, memory, dest, source, fade);
  } else {
    // Nine patches: corners unscaled, edges stretched one way, the middle both.
    const LONG dx[4] = {dest.left, dest.left + c.left, dest.right - c.right, dest.right};
    const LONG dy[4] = {dest.top, dest.top + c.top, dest.bottom - c.bottom, dest.bottom};
    const LONG sx[4] = {source.left, source.left + c.left, source.right - c.right, source.right};
    const LONG sy[4] = {source.top, source.top + c.top, source.bottom - c.bottom, source.bottom};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        Blend(dc, memory, RECT{dx[col], dy[row], dx[col + 1], dy[row + 1]},
              RECT{sx[col], sy[row], sx[col + 1], sy[row + 1]}, fade);
      }
    }
  }
  // The bitmap is deselected before memoryDc deletes the DC, leaving the handle free to be
  // selected again on the next draw.
  SelectObject(memory, old);
}

}  // namespace ui
