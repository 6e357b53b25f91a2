// The seam through which the platform layer has an error shown: declared here, supplied by the user interface.
#pragma once

// Shows the text in a stop box with the caption and no owner, and returns
// when the user has answered. The platform layer asks for it only where a
// caller's flag requests a report (a failed registry call, a process that
// could not be started); the engine's user interface supplies it.
void report_platform_error(const char* text, const char* caption);
