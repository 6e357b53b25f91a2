// The title of the background window, measured and drawn into memory.
#include "ui/title_text.h"

#include "core/result.h"
#include "tests/ui/canvas.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

const uint32_t White = 0x00FFFFFF;
const uint32_t Green = 0x0000C000;

// The width of the title in the title font of the given size.
int title_width(HDC dc, const char* title, int32_t points)
{
    HFONT font = create_title_font(dc, points);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent = { 0, 0 };
    ignore(GetTextExtentPoint32A(dc, title, lstrlenA(title), &extent));
    ignore(SelectObject(dc, previous));
    ignore(DeleteObject(font));
    return extent.cx;
}

struct FittedFont {
    int32_t points = 0;
    explicit FittedFont(HDC dc, const char* title, int32_t right)
    {
        HFONT font = fit_title_font(dc, title, right, points);
        ignore(DeleteObject(font));
    }
};

// The mean column of the pixels in rows top..bottom (exclusive) that differ
// from the background, and their number.
double mean_ink_column(const Canvas& canvas, int top, int bottom, uint32_t background, int& count)
{
    double sum = 0;
    count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y) != background) {
                sum += x;
                ++count;
            }
    return count ? sum / count : 0;
}

bool row_has_ink(const Canvas& canvas, int y, uint32_t background)
{
    return canvas.count(background, 0, y, canvas.width(), y + 1) < canvas.width();
}

// The font the system realizes for the title: at Wine's 96 pixels per inch
// a 26-point character is 34 pixels high (26 x 96 / 72, truncated), and it
// is bold and italic. The italic is seen in the letter drawn: the top of an
// "I" stands further right than its foot.
TEST(TitleFont, RealizedBoldItalicAtItsPointSize)
{
    Canvas canvas(80, 60, White);
    ASSERT_TRUE(canvas.ready());
    ASSERT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSY), 96);
    HFONT font = create_title_font(canvas.dc(), 26);
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    TEXTMETRICA metrics = {};
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &metrics));
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 34);
    EXPECT_EQ(metrics.tmWeight, FW_BOLD);
    EXPECT_NE(metrics.tmItalic, 0);
    ignore(SetBkMode(canvas.dc(), TRANSPARENT));
    ignore(SetTextColor(canvas.dc(), Green));
    ignore(TextOutA(canvas.dc(), 20, 0, "I", 1));
    ignore(SelectObject(canvas.dc(), previous));
    ignore(DeleteObject(font));
    // The ink's rows, then the upper and the lower half of them.
    int top = 0, bottom = canvas.height();
    while (top < bottom && !row_has_ink(canvas, top, White))
        ++top;
    while (bottom > top && !row_has_ink(canvas, bottom - 1, White))
        --bottom;
    ASSERT_GT(bottom - top, 15);
    int upper_count = 0, lower_count = 0;
    double upper = mean_ink_column(canvas, top, (top + bottom) / 2, White, upper_count);
    double lower = mean_ink_column(canvas, (top + bottom) / 2, bottom, White, lower_count);
    ASSERT_GT(upper_count, 0);
    ASSERT_GT(lower_count, 0);
    EXPECT_GT(upper - lower, 2.0) << upper << " " << lower;
}

// A title keeps a size only while it is narrower than the right edge.
TEST(TitleFont, ShrinksUntilNarrowerThanTheRightEdge)
{
    Canvas canvas(10, 10);
    ASSERT_TRUE(canvas.ready());
    const char* title = "Quillpack Demo";
    int at_26 = title_width(canvas.dc(), title, 26);
    ASSERT_GT(at_26, 0);
    EXPECT_EQ(FittedFont(canvas.dc(), title, at_26 + 1).points, 26);
    int32_t smaller = FittedFont(canvas.dc(), title, at_26).points;
    EXPECT_LT(smaller, 26);
    EXPECT_LT(title_width(canvas.dc(), title, smaller), at_26);
    EXPECT_EQ(FittedFont(canvas.dc(), title, 100000).points, 26);
}

// Even 7 points too wide: 6 points, taken without measuring.
TEST(TitleFont, StopsAtSixPoints)
{
    Canvas canvas(10, 10);
    ASSERT_TRUE(canvas.ready());
    const char* title = "A title far too wide for any screen at any size of its letters";
    EXPECT_EQ(FittedFont(canvas.dc(), title, 40).points, 6);
    EXPECT_EQ(FittedFont(canvas.dc(), title, 0).points, 6);
}

TEST(DrawTitle, WritesAtTheTopLeftInTheColor)
{
    Canvas canvas(400, 80, White);
    ASSERT_TRUE(canvas.ready());
    RECT client = { 0, 0, 400, 80 };
    draw_title(canvas.dc(), client, "Title", Green);
    int width = title_width(canvas.dc(), "Title", 26);
    EXPECT_GT(canvas.count(Green, 0, 0, width + 4, 50), 20);
    // Nothing beyond the text, and the background is left as it was.
    EXPECT_EQ(canvas.count(White, width + 12, 0, 400, 80), (400 - width - 12) * 80);
    EXPECT_EQ(canvas.count(White, 0, 50, 400, 80), 400 * 30);
}

TEST(DrawTitle, BlankTitleDrawsNothing)
{
    Canvas canvas(100, 40, White);
    ASSERT_TRUE(canvas.ready());
    RECT client = { 0, 0, 100, 40 };
    draw_title(canvas.dc(), client, " \t\r\n", Green);
    draw_title(canvas.dc(), client, "", Green);
    EXPECT_EQ(canvas.count(White, 0, 0, 100, 40), 100 * 40);
}

}  // namespace
