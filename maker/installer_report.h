// Reporting an inspected installer: the listing of its contents and the verification verdict.
#pragma once

#include "maker/installer_inspection.h"

#include <stdio.h>

// Prints the header, ProductFlags by name, every script field, the message
// table and the file table, as far as the inspection got; a failed check is
// named at the end.
void print_listing(FILE* out, const InstallerInspection& inspection);

// A time as the listing shows it, "YYYY-MM-DD HH:MM:SS", or "(none)" when
// no date is set; a colour value as "#RRGGBB".
String listed_time(const DateTime& time);
String listed_color(uint32_t color);

// The whole listing as one JSON document (the keys are described in
// maker/LISTING_JSON.md), as far as the inspection got.
String listing_json(const InstallerInspection& inspection);

// Prints one line per check ("ok", "warning" or "FAILED" with the engine's
// code) and a closing verdict.
void print_verification(FILE* out, const InstallerInspection& inspection);

// A text as a quoted C literal, with line ends, tabs, quotes, backslashes and
// control bytes escaped, cut after max bytes with "..." after the quote.
String quoted_text(const String& text, int32_t max = 200);
