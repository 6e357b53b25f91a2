// The arithmetic of the banded gradient: band height, step count and the color of each band.
#include "ui/gradient_bands.h"

#include <gtest/gtest.h>

namespace {

TEST(GradientBands, BandAndCountFollowTheHeight)
{
    struct Case {
        int32_t top, bottom, band, count;
    };
    const Case cases[] = {
        { 0, 480, 2, 240 },    // 481 rows by the rule's height
        { 0, 1024, 3, 341 },   // 1025 / 224 = 4, lowered to 3
        { 0, 768, 3, 256 },
        { 0, 447, 2, 224 },    // 448 rows: exactly two per band
        { 0, 446, 1, 447 },    // one row short of that
        { 0, 100, 1, 101 },
        { 20, 500, 2, 240 },   // only the height counts, not the position
        { 0, 0, 1, 1 },
        { 5, 0, 1, 1 },        // an inverted rectangle still gives a usable count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << ".." << c.bottom);
        GradientBands bands = gradient_bands(c.top, c.bottom);
        EXPECT_EQ(bands.band, c.band);
        EXPECT_EQ(bands.count, c.count);
    }
}

// The painter fills one band per step of y from the top while y is above the
// bottom edge; that is the number of fills a screen takes.
TEST(GradientBands, ScreensTakeTheExpectedNumberOfFills)
{
    struct Case {
        int32_t rows, fills;
    };
    const Case cases[] = { { 480, 240 }, { 1024, 342 }, { 768, 256 }, { 200, 200 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        GradientBands bands = gradient_bands(0, c.rows);
        int32_t fills = 0;
        for (int32_t y = 0; y < c.rows; y += bands.band)
            ++fills;
        EXPECT_EQ(fills, c.fills);
    }
}

TEST(ChannelStepper, StepsAddUpToTheDifferenceOverCount)
{
    struct Case {
        int32_t difference, count;
    };
    const Case cases[] = { { 255, 240 }, { -255, 240 }, { 3, 10 }, { -3, 10 }, { 0, 7 },
                           { 1000, 7 }, { -1000, 7 }, { 255, 341 }, { 17, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.difference << " over " << c.count);
        ChannelStepper stepper(c.difference, c.count);
        int32_t quotient = c.difference / c.count;
        int32_t sum = 0;
        for (int32_t i = 0; i < c.count; ++i) {
            int32_t step = stepper.next();
            // Every step is the quotient or one unit further in the direction
            // of the difference.
            if (c.difference >= 0)
                EXPECT_TRUE(step == quotient || step == quotient + 1) << step;
            else
                EXPECT_TRUE(step == quotient || step == quotient - 1) << step;
            sum += step;
        }
        EXPECT_EQ(sum, c.difference);
    }
}

TEST(ChannelStepper, RedFullRangeOver240StepsHasFifteenDoubleSteps)
{
    ChannelStepper stepper(255, 240);
    int32_t ones = 0, twos = 0;
    for (int32_t i = 1; i <= 240; ++i) {
        int32_t step = stepper.next();
        if (step == 1)
            ++ones;
        else if (step == 2)
            ++twos;
        // The remainder 15 accumulates to 240 at every sixteenth step.
        EXPECT_EQ(step, i % 16 == 0 ? 2 : 1) << "step " << i;
    }
    EXPECT_EQ(ones, 225);
    EXPECT_EQ(twos, 15);
}

TEST(ChannelStepper, CountBelowOneIsTakenAsOne)
{
    ChannelStepper stepper(9, 0);
    EXPECT_EQ(stepper.next(), 9);
}

// Red from 0xFF to 0 over the 240 bands of a 480-row screen.
TEST(BandColors, RedFallsToZeroAtTheLastBand)
{
    GradientBands bands = gradient_bands(0, 480);
    BandColors colors(0x000000FF, 0, bands.count);
    uint32_t previous = 0xFF;
    int32_t double_falls = 0;
    for (int32_t band = 1; band <= bands.count; ++band) {
        uint32_t color = colors.next();
        EXPECT_EQ(color & 0xFFFF00u, 0u) << "band " << band;
        uint32_t fall = previous - color;
        EXPECT_TRUE(fall == 1 || fall == 2) << "band " << band << " fell by " << fall;
        double_falls += fall == 2;
        if (band == 1) {
            EXPECT_EQ(color, 0xFEu);
        }
        previous = color;
    }
    EXPECT_EQ(previous, 0u);
    EXPECT_EQ(double_falls, 15);
}

TEST(BandColors, EveryChannelReachesTheBottomColor)
{
    struct Case {
        uint32_t top, bottom;
        int32_t count;
    };
    const Case cases[] = {
        { 0x00FF8000, 0x000080FF, 256 },
        { 0x00000000, 0x00FFFFFF, 240 },
        { 0x00123456, 0x00123456, 100 },
        { 0x00FFFFFF, 0x00000000, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.top << " to " << c.bottom);
        BandColors colors(c.top, c.bottom, c.count);
        uint32_t color = 0;
        for (int32_t band = 0; band < c.count; ++band)
            color = colors.next();
        EXPECT_EQ(color, c.bottom);
    }
}

// A rising channel: the first band is already one step above the top color.
TEST(BandColors, FirstBandCarriesOneStep)
{
    BandColors colors(0x00000000, 0x00F00000, 240);
    EXPECT_EQ(colors.next(), 0x00010000u);
}

}  // namespace
