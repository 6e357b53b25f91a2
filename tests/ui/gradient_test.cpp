// The vertical color gradient of the background window, drawn into memory.
#include "ui/gradient.h"

#include "tests/ui/canvas.h"
#include "ui/gradient_bands.h"

#include <gtest/gtest.h>

namespace {

const uint32_t Red = 0x000000FF;
const uint32_t Blue = 0x00FF0000;
const uint32_t Black = 0;
const uint32_t White = 0x00FFFFFF;

// Every row of the bands carries the color of its band, in the order of the
// band colors, and each band is band rows high.
void expect_bands(const Canvas& canvas, const RECT& rect, uint32_t top, uint32_t bottom, int band_rows)
{
    GradientBands bands = gradient_bands(rect.top, rect.bottom);
    ASSERT_EQ(bands.band, band_rows);
    BandColors colors(top, bottom, bands.count);
    for (LONG y = rect.top; y < rect.bottom; y += bands.band) {
        uint32_t want = colors.next();
        for (LONG row = y; row < y + bands.band && row < rect.bottom; ++row) {
            ASSERT_EQ(canvas.pixel(rect.left, row), want) << "row " << row;
            ASSERT_EQ(canvas.pixel(rect.right - 1, row), want) << "row " << row;
        }
    }
}

TEST(PaintGradientBands, FourHundredEightyRowsInTwoRowBands)
{
    Canvas canvas(8, 480);
    ASSERT_TRUE(canvas.ready());
    RECT rect = { 0, 0, 8, 480 };
    paint_gradient_bands(canvas.dc(), Red, rect, Black);
    expect_bands(canvas, rect, Red, Black, 2);
    // The first band already carries one step; the last reaches the bottom color.
    EXPECT_EQ(canvas.pixel(0, 0), 0x000000FEu);
    EXPECT_EQ(canvas.pixel(0, 479), Black);
}

TEST(PaintGradientBands, TallScreensTakeThreeRowBands)
{
    Canvas canvas(4, 1024);
    ASSERT_TRUE(canvas.ready());
    RECT rect = { 0, 0, 4, 1024 };
    paint_gradient_bands(canvas.dc(), Blue, rect, Red);
    expect_bands(canvas, rect, Blue, Red, 3);
}

// The bands start at the rectangle's top, stop at its bottom edge, and
// reach one column beyond its right edge.
TEST(PaintGradientBands, StaysInsideTheRectangleButItsRightColumn)
{
    Canvas canvas(20, 60, White);
    ASSERT_TRUE(canvas.ready());
    RECT rect = { 3, 10, 12, 50 };
    paint_gradient_bands(canvas.dc(), Red, rect, Blue);
    expect_bands(canvas, rect, Red, Blue, 1);
    EXPECT_NE(canvas.pixel(12, 30), White);
    EXPECT_EQ(canvas.count(White, 13, 0, 20, 60), 7 * 60);
    EXPECT_EQ(canvas.count(White, 0, 0, 3, 60), 3 * 60);
    EXPECT_EQ(canvas.count(White, 0, 0, 20, 10), 20 * 10);
    EXPECT_EQ(canvas.count(White, 0, 50, 20, 60), 20 * 10);
}

// Each channel of a color, for comparing gradients that the system draws.
int channel(uint32_t color, int shift)
{
    return (int)((color >> shift) & 0xFF);
}

TEST(PaintGradient, RunsFromTheTopColorToTheBottomColor)
{
    Canvas canvas(16, 256);
    ASSERT_TRUE(canvas.ready());
    RECT rect = { 0, 0, 16, 256 };
    paint_gradient(canvas.dc(), Red, rect, Blue);
    EXPECT_EQ(canvas.pixel(0, 0), Red);
    uint32_t last = canvas.pixel(15, 255);
    EXPECT_LE(channel(last, 0), 2);
    EXPECT_GE(channel(last, 16), 253);
    // Red falls and blue rises from row to row, and a row is one color.
    for (int y = 1; y < 256; ++y) {
        uint32_t above = canvas.pixel(0, y - 1);
        uint32_t here = canvas.pixel(0, y);
        ASSERT_LE(channel(here, 0), channel(above, 0)) << "row " << y;
        ASSERT_GE(channel(here, 16), channel(above, 16)) << "row " << y;
        ASSERT_EQ(canvas.pixel(15, y), here) << "row " << y;
    }
    uint32_t middle = canvas.pixel(8, 128);
    EXPECT_NEAR(channel(middle, 0), 127, 3);
    EXPECT_NEAR(channel(middle, 16), 128, 3);
}

}  // namespace
