// The system clock's local date and time: declared for the foundation library, supplied by each build.
#pragma once

#include "core/date_time.h"

// The local date and time of the system clock in whole seconds, every field
// set; the record with no date set (month 0) when the clock cannot be read.
//
// The library never reads a clock itself, so that it stays free of any
// platform: the native build supplies this function from the C library
// (core/local_clock_c_library.cpp), and the engine from the system's own
// local time (platform/local_clock.cpp). The engine must not use the C
// library's clock: on Windows it prefers a TZ variable to the system's time
// zone, and its 32-bit time ends in 2038.
[[nodiscard]] DateTime local_clock_now();
