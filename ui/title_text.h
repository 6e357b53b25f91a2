// The title of the background window: large bold italic letters at its top left.
#pragma once

#include "ui/graphics.h"

#include <stdint.h>

// The largest and smallest sizes of the title, in points.
constexpr int32_t TitleLargestPoints = 26;
constexpr int32_t TitleSmallestPoints = 6;

// The title's font at the given size: bold italic "Times New Roman", its
// height the device's vertical pixels per inch times points / 72 (truncated),
// given negative so that it means the character height. The caller deletes it.
FontHandle create_title_font(DeviceContext dc, int32_t points);

// The largest title font, from 26 points down by one point, with which the
// title is narrower than right (the client rectangle's right edge); at 6
// points the font is taken without measuring. points receives its size.
FontHandle fit_title_font(DeviceContext dc, const char* title, int32_t right, int32_t& points);

// Writes the title at (2, 0) in the color (0x00BBGGRR) with a transparent
// background, in the font fitted to the client rectangle; the device
// context's font is restored afterwards. Nothing for a blank title.
void draw_title(DeviceContext dc, const tagRECT& client, const char* title, uint32_t color);
