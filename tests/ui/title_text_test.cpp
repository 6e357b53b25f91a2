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

TEST(TitleFont, SizeFollowsThePixelsPerInch)
{
    Canvas canvas(10, 10);
    ASSERT_TRUE(canvas.ready());
    HFONT font = create_title_font(canvas.dc(), 26);
    LOGFONTA description = {};
    ASSERT_NE(GetObjectA(font, sizeof description, &description), 0);
    EXPECT_EQ(description.lfHeight, -(GetDeviceCaps(canvas.dc(), LOGPIXELSY) * 26 / 72));
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    EXPECT_TRUE(description.lfItalic);
    EXPECT_STREQ(description.lfFaceName, "Times New Roman");
    EXPECT_EQ(description.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(description.lfQuality, PROOF_QUALITY);
    ignore(DeleteObject(font));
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
