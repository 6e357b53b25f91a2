// The arithmetic of the banded gradient: band height, step count and the color of each band.
#pragma once

#include <stdint.h>

// How the banded gradient cuts a rectangle into horizontal bands. The bands
// are few and thick enough that a full screen takes a few hundred fills, and
// the color moves by one step per band.
struct GradientBands {
    int32_t band = 1;   // rows per band, 1 to 3
    int32_t count = 1;  // steps over which each color difference is spread
};

// For a rectangle whose top row is top and whose bottom edge is bottom (the
// exclusive edge of a client rectangle): height := bottom - top + 1,
// band := height / 224 kept within 1 to 3, count := height / band. The count
// is raised to 1 for an empty or inverted rectangle, so that it can always
// divide.
GradientBands gradient_bands(int32_t top, int32_t bottom);

// Spreads an integer difference over count steps as evenly as integers
// allow: every step is difference / count (truncated towards zero), and one
// more unit in the direction of the difference is added whenever the
// accumulated remainder reaches count. Over count steps the steps add up to
// the whole difference exactly; a step beyond that goes on with the same
// rule (the accumulator starts over).
class ChannelStepper {
public:
    // A count below 1 is taken as 1.
    ChannelStepper(int32_t difference, int32_t count);

    int32_t next();

private:
    int32_t quotient_;
    int32_t remainder_;   // |difference % count|
    int32_t direction_;   // +1 or -1, the sign of the difference
    int32_t count_;
    int32_t accumulated_ = 0;
};

// The colors (0x00BBGGRR) of successive bands from the top color towards
// the bottom color over count steps. Each channel starts at the top color's
// value and is lowered by its stepper's next step before each band, so the
// first band already carries one step and band number count carries the
// bottom color. A color is made of the low 8 bits of the three channels.
class BandColors {
public:
    BandColors(uint32_t top, uint32_t bottom, int32_t count);

    uint32_t next();

private:
    int32_t red_;
    int32_t green_;
    int32_t blue_;
    ChannelStepper red_step_;
    ChannelStepper green_step_;
    ChannelStepper blue_step_;
};
