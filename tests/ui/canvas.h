// A memory drawing surface whose pixels the tests can read back.
#pragma once

#include "core/result.h"

#include <windows.h>
#include <stdint.h>

// A device context with a 32-bit top-down bitmap selected into it, filled
// with one color at the start. pixel() answers 0x00BBGGRR like COLORREF.
class Canvas {
public:
    Canvas(int width, int height, uint32_t fill = 0x00FFFFFF) : width_(width), height_(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = (uint32_t*)bits;
        previous_ = SelectObject(dc_, bitmap_);
        for (int i = 0; i < width * height; ++i)
            bits_[i] = swap_red_blue(fill);
    }
    ~Canvas()
    {
        ignore(SelectObject(dc_, previous_));
        ignore(DeleteObject(bitmap_));
        ignore(DeleteDC(dc_));
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ready() const { return dc_ && bitmap_ && bits_; }
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }

    uint32_t pixel(int x, int y) const
    {
        ignore(GdiFlush());
        return swap_red_blue(bits_[y * width_ + x]);
    }

    // How many pixels of the rectangle (exclusive right and bottom) have the color.
    int count(uint32_t color, int left, int top, int right, int bottom) const
    {
        int found = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                found += pixel(x, y) == color;
        return found;
    }

private:
    // The bitmap stores blue, green, red, unused; COLORREF is red first.
    static uint32_t swap_red_blue(uint32_t c)
    {
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }

    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* bits_ = nullptr;
};
