// The vertical color gradient of the background window.
#pragma once

#include "ui/graphics.h"

#include <stdint.h>

// Fills the rectangle with a vertical gradient from the top color at its top
// edge to the bottom color at its bottom edge (colors 0x00BBGGRR). Uses the
// system's GradientFill from "msimg32.dll" in the system directory, looked
// up on the first call (a failed lookup is not repeated); without it,
// paint_gradient_bands.
void paint_gradient(DeviceContext dc, uint32_t top_color, const tagRECT& rect, uint32_t bottom_color);

// The fallback: solid bands of 1 to 3 rows from the top row while above the
// bottom edge, each band one color step further (see gradient_bands.h),
// each filled one column beyond the right edge.
void paint_gradient_bands(DeviceContext dc, uint32_t top_color, const tagRECT& rect, uint32_t bottom_color);
