// Opaque names for the platform's drawing handles, so that headers need no platform header.
#pragma once

// A device context (HDC) and a font (HFONT).
typedef struct HDC__* DeviceContext;
typedef struct HFONT__* FontHandle;

// The platform's rectangle (RECT) by its tag name: left, top, right, bottom,
// with right and bottom the exclusive edges of a client rectangle.
struct tagRECT;
