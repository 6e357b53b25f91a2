// The title of the background window: large bold italic letters at its top left.
#include "ui/title_text.h"

#include "core/result.h"
#include "core/string.h"

#include <windows.h>

namespace {

// Draws a one-line title in the largest font that fits the window's width. draw_title has
// fit_title_font try sizes downwards, each made by create_title_font, and deletes the font it gets
// back.
const int PointsPerInch = 72;
const int TitleLeft = 2;

}  // namespace

FontHandle create_title_font(DeviceContext dc, int32_t points)
{
    // Multiplied before dividing to keep precision: 96 pixels per inch at 26 points give 2496 / 72
    // = 34, so the height is -34.
    int height = -(GetDeviceCaps(dc, LOGPIXELSY) * points / PointsPerInch);
    return CreateFontA(height, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
}

FontHandle fit_title_font(DeviceContext dc, const char* title, int32_t right, int32_t& points)
{
    int length = lstrlenA(title);
    for (points = TitleLargestPoints; points > TitleSmallestPoints; --points) {
        HFONT font = create_title_font(dc, points);
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE extent = { 0, 0 };
        ignore(GetTextExtentPoint32A(dc, title, length, &extent));
        // A font must not be deleted while it is selected, so the previous one goes back first.
        ignore(SelectObject(dc, previous));
        if (extent.cx < right)
            return font;
        ignore(DeleteObject(font));
    }
    // Reached with points at TitleSmallestPoints, even if the title is still too wide.
    return create_title_font(dc, points);
}

void draw_title(DeviceContext dc, const RECT& client, const char* title, uint32_t color)
{
    if (String(title).is_blank())
        return;
    int32_t points = 0;
    HFONT font = fit_title_font(dc, title, client.right, points);
    HGDIOBJ previous = SelectObject(dc, font);
    ignore(SetBkMode(dc, TRANSPARENT));
    ignore(SetTextColor(dc, color));
    ignore(TextOutA(dc, TitleLeft, 0, title, lstrlenA(title)));
    ignore(SelectObject(dc, previous));
    ignore(DeleteObject(font));
}
