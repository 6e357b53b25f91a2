// The arithmetic of the banded gradient: band height, step count and the color of each band.
#include "ui/gradient_bands.h"

namespace {

// Rows per band at most, and the screen height that one more row per band
// is added for: a screen of 480 rows gets bands of 2, one of 1024 rows of 3.
const int32_t RowsPerBandStep = 224;
const int32_t MaxBand = 3;

int32_t channel(uint32_t color, int shift)
{
    return (int32_t)((color >> shift) & 0xFF);
}

}  // namespace

GradientBands gradient_bands(int32_t top, int32_t bottom)
{
    GradientBands bands;
    int32_t height = bottom - top + 1;
    bands.band = height / RowsPerBandStep;
    if (bands.band < 1)
        bands.band = 1;
    if (bands.band > MaxBand)
        bands.band = MaxBand;
    bands.count = height / bands.band;
    if (bands.count < 1)
        bands.count = 1;
    return bands;
}

ChannelStepper::ChannelStepper(int32_t difference, int32_t count)
{
    count_ = count < 1 ? 1 : count;
    quotient_ = difference / count_;
    int32_t remainder = difference % count_;
    remainder_ = remainder < 0 ? -remainder : remainder;
    direction_ = difference < 0 ? -1 : 1;
}

int32_t ChannelStepper::next()
{
    int32_t step = quotient_;
    accumulated_ += remainder_;
    if (accumulated_ >= count_) {
        accumulated_ -= count_;
        step += direction_;
    }
    return step;
}

BandColors::BandColors(uint32_t top, uint32_t bottom, int32_t count)
    : red_(channel(top, 0)),
      green_(channel(top, 8)),
      blue_(channel(top, 16)),
      red_step_(channel(top, 0) - channel(bottom, 0), count),
      green_step_(channel(top, 8) - channel(bottom, 8), count),
      blue_step_(channel(top, 16) - channel(bottom, 16), count)
{
}

uint32_t BandColors::next()
{
    red_ -= red_step_.next();
    green_ -= green_step_.next();
    blue_ -= blue_step_.next();
    return ((uint32_t)red_ & 0xFF) | (((uint32_t)green_ & 0xFF) << 8) | (((uint32_t)blue_ & 0xFF) << 16);
}
