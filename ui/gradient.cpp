// The vertical color gradient of the background window.
#include "ui/gradient.h"

#include "core/result.h"
#include "platform/library_loader.h"
#include "ui/gradient_bands.h"

#include <windows.h>

namespace {

typedef BOOL(WINAPI GradientFillFunction)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// GradientFill is missing on the first Windows 95 releases, so it is looked
// up once and its absence remembered.
bool gradient_fill_looked_up = false;
GradientFillFunction* gradient_fill = nullptr;

GradientFillFunction* find_gradient_fill()
{
    if (!gradient_fill_looked_up) {
        gradient_fill_looked_up = true;
        ignore(load_function("msimg32.dll", "GradientFill", gradient_fill));
    }
    return gradient_fill;
}

// A vertex's channels are 16-bit: the 8-bit value in the high byte.
TRIVERTEX vertex(LONG x, LONG y, uint32_t color)
{
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    v.Red = (COLOR16)((color & 0xFF) << 8);
    v.Green = (COLOR16)(color & 0xFF00);
    v.Blue = (COLOR16)((color >> 8) & 0xFF00);
    v.Alpha = 0;
    return v;
}

}  // namespace

void paint_gradient(DeviceContext dc, uint32_t top_color, const RECT& rect, uint32_t bottom_color)
{
    GradientFillFunction* fill = find_gradient_fill();
    if (!fill) {
        paint_gradient_bands(dc, top_color, rect, bottom_color);
        return;
    }
    TRIVERTEX vertices[2] = { vertex(rect.left, rect.top, top_color),
                              vertex(rect.right, rect.bottom, bottom_color) };
    GRADIENT_RECT mesh = { 0, 1 };
    ignore(fill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
}

void paint_gradient_bands(DeviceContext dc, uint32_t top_color, const RECT& rect, uint32_t bottom_color)
{
    GradientBands bands = gradient_bands(rect.top, rect.bottom);
    BandColors colors(top_color, bottom_color, bands.count);
    for (LONG y = rect.top; y < rect.bottom; y += bands.band) {
        RECT band = { rect.left, y, rect.right + 1, y + bands.band };
        HBRUSH brush = CreateSolidBrush(colors.next());
        ignore(FillRect(dc, &band, brush));
        ignore(DeleteObject(brush));
    }
}
